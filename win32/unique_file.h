#ifndef WIN32_UNIQUE_FILE_H_
#define WIN32_UNIQUE_FILE_H_

#include <cstdio>

#include "win32/unique_any.h"

namespace win32 {

struct FileTraits {
  using Type = std::FILE*;
  static Type Invalid() { return nullptr; }
  static bool Close(Type file) { return std::fclose(file) == 0; }
};

// A C runtime stream, closed with fclose; null when nothing is open. Portable: the builds
// without Win32 use it too.
using UniqueFile = UniqueAny<FileTraits>;

}  // namespace win32

#endif  // WIN32_UNIQUE_FILE_H_
