#include <share.h>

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

}  // namespace firebase
