#include <share.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "firebase_bridge/config/config_file.h"
#include "win32/utf_conversion.h"

namespace firebase {

ScopedFile OpenFileForReading(const char* name) {
  // The narrow C runtime would read the name in the ANSI code page; the wide call keeps
  // every UTF-8 name intact. A name that is not UTF-8 opens nothing rather than a file whose
  // name merely resembles it. _SH_DENYNO lets other processes keep writing the file.
  const std::optional<std::wstring> wide = win32::Utf8ToUtf16RefusingInvalid(name);
  if (!wide) return ScopedFile();
  return ScopedFile(_wfsopen(wide->c_str(), L"rb", _SH_DENYNO));
}

std::optional<uint64_t> RegularFileSize(std::FILE* file) {
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    return std::nullopt;
  }
  return static_cast<uint64_t>(status.st_size);
}

}  // namespace firebase
