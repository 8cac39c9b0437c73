// The local application-data folder of Windows, and the text conversions its paths need.
#include <shlobj.h>
#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "firebase_bridge/heartbeat/app_data_directory_platform.h"
#include "firebase_bridge/heartbeat/native_path.h"
#include "win32/unique_memory.h"
#include "win32/utf_conversion.h"

namespace firebase {
namespace heartbeat {
// Invalid text is refused rather than replaced, so that two different names can never end up
// as one path.
bool Utf8ToNative(const std::string& text, NativePath* out, std::string* error) {
  std::optional<std::wstring> converted = win32::Utf8ToUtf16RefusingInvalid(text);
  if (!converted) {
    out->clear();
    *error = "Utf8ToNative failed with code " + std::to_string(GetLastError());
    return false;
  }
  *out = std::move(*converted);
  return true;
}

// UTF-16 from the system can hold an unpaired surrogate, which has no UTF-8 form; such text fails
// here and leaves out empty.
bool NativeToUtf8(const NativePath& text, std::string* out, std::string* error) {
  std::optional<std::string> converted = win32::Utf16ToUtf8RefusingInvalid(text);
  if (!converted) {
    out->clear();
    *error = "NativeToUtf8 failed with code " + std::to_string(GetLastError());
    return false;
  }
  *out = std::move(*converted);
  return true;
}

NativePath LongPathForm(const NativePath& path) {
  if (path.size() < MAX_PATH) return path;
  const auto is_separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  // Setting bit 0x20 folds an ASCII capital to lower case, 'C' (0x43) to 'c' (0x63). The path
  // holds at least MAX_PATH units here, so path[0] exists.
  const wchar_t drive = static_cast<wchar_t>(path[0] | 0x20);
  // Relative, UNC and already prefixed paths do not start with a drive and a separator, and come
  // back unchanged.
  if (path.size() < 3 || drive < L'a' || drive > L'z' || path[1] != L':' ||
      !is_separator(path[2])) {
    return path;
  }
  std::wstring extended = L"\\\\?\\";
  extended.reserve(extended.size() + path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (!is_separator(path[i])) {
      extended += path[i];
    } else if (!is_separator(path[i - 1])) {  // i >= 2 here: path[2] is the first separator
      extended += L'\\';
    }
  }
  return extended;
}

bool LookUpLocalAppDataFolder(NativePath* folder, std::string* error) {
  win32::UniqueCoTaskMem<wchar_t> path;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, path.put());
  if (FAILED(result)) {
    *error = LookupFailureText(static_cast<long>(result));
    return false;
  }
  *folder = path.get() != nullptr ? path.get() : L"";
  return true;
}

CreateFolderResult CreateFolder(const NativePath& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return CreateFolderResult::kReady;
  // The same code is reported whether a file or a folder has the name, so the attributes below
  // decide. A missing parent ends here as kFailed, since CreateDirectoryW makes just the last
  // piece.
  if (GetLastError() != ERROR_ALREADY_EXISTS) return CreateFolderResult::kFailed;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a failed query would pass
  // for a folder.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return CreateFolderResult::kReady;
  }
  return CreateFolderResult::kNotAFolder;
}

}  // namespace heartbeat
}  // namespace firebase
