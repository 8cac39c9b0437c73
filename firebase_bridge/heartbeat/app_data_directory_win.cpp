// The local application-data folder of Windows, and the text conversions its paths need.
#include <shlobj.h>
#include <windows.h>

#include "firebase_bridge/heartbeat/app_data_directory_platform.h"
#include "firebase_bridge/heartbeat/native_path.h"

namespace firebase {
namespace heartbeat {
namespace {

// Owns a string that the shell allocated.
class ScopedCoTaskString {
 public:
  ScopedCoTaskString() = default;
  ~ScopedCoTaskString() { CoTaskMemFree(text_); }
  ScopedCoTaskString(const ScopedCoTaskString&) = delete;
  ScopedCoTaskString& operator=(const ScopedCoTaskString&) = delete;

  PWSTR* out() { return &text_; }
  const wchar_t* get() const { return text_; }

 private:
  PWSTR text_ = nullptr;
};

}  // namespace

bool Utf8ToNative(const std::string& text, NativePath* out, std::string* error) {
  out->clear();
  if (text.empty()) return true;
  // Invalid UTF-8 is refused rather than replaced, so that two different names can never
  // end up as one path.
  const int length = static_cast<int>(text.size());
  const int needed =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (needed == 0) {
    *error = "Utf8ToNative failed with code " + std::to_string(GetLastError());
    return false;
  }
  std::wstring converted(static_cast<size_t>(needed), L'\0');
  const int written = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length,
                                          converted.data(), needed);
  if (written != needed) {
    *error = "Utf8ToNative failed: MultiByteToWideChar returned " + std::to_string(written);
    return false;
  }
  *out = std::move(converted);
  return true;
}

bool NativeToUtf8(const NativePath& text, std::string* out, std::string* error) {
  out->clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length,
                                         nullptr, 0, nullptr, nullptr);
  if (needed == 0) {
    *error = "NativeToUtf8 failed with code " + std::to_string(GetLastError());
    return false;
  }
  std::string converted(static_cast<size_t>(needed), '\0');
  const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length,
                                          converted.data(), needed, nullptr, nullptr);
  if (written != needed) {
    *error = "NativeToUtf8 failed: WideCharToMultiByte returned " + std::to_string(written);
    return false;
  }
  *out = std::move(converted);
  return true;
}

bool LookUpLocalAppDataFolder(NativePath* folder, std::string* error) {
  ScopedCoTaskString path;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, path.out());
  if (FAILED(result)) {
    *error = LookupFailureText(static_cast<long>(result));
    return false;
  }
  *folder = path.get() != nullptr ? path.get() : L"";
  return true;
}

CreateFolderResult CreateFolder(const NativePath& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return CreateFolderResult::kReady;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return CreateFolderResult::kFailed;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return CreateFolderResult::kReady;
  }
  return CreateFolderResult::kNotAFolder;
}

}  // namespace heartbeat
}  // namespace firebase
