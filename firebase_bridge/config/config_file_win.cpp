#include <share.h>
#include <windows.h>

#include <string>

#include "firebase_bridge/config/config_file.h"

namespace firebase {
namespace {

// UTF-8 to UTF-16; false for text that is not valid UTF-8.
bool ToWide(const char* text, std::wstring& wide) {
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<size_t>(length));
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, &wide[0], length) != length) {
    return false;
  }
  wide.resize(static_cast<size_t>(length) - 1);  // drop the terminator the count includes
  return true;
}

}  // namespace

ScopedFile OpenFileForReading(const char* name) {
  // The narrow C runtime would read the name in the ANSI code page; the wide call keeps
  // every UTF-8 name intact. _SH_DENYNO lets other processes keep writing the file.
  std::wstring wide;
  if (!ToWide(name, wide)) return ScopedFile();
  return ScopedFile(_wfsopen(wide.c_str(), L"rb", _SH_DENYNO));
}

}  // namespace firebase
