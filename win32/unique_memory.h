#ifndef WIN32_UNIQUE_MEMORY_H_
#define WIN32_UNIQUE_MEMORY_H_

#include <objbase.h>
#include <windows.h>

#include "win32/unique_any.h"

namespace win32 {

template <typename T>
struct CoTaskMemTraits {
  using Type = T*;
  static Type Invalid() { return nullptr; }
  static bool Close(Type memory) {
    CoTaskMemFree(memory);
    return true;
  }
};

template <typename T>
struct LocalMemTraits {
  using Type = T*;
  static Type Invalid() { return nullptr; }
  static bool Close(Type memory) { return LocalFree(static_cast<HLOCAL>(memory)) == nullptr; }
};

// Memory that COM or the shell allocated for the caller (SHGetKnownFolderPath's path).
template <typename T>
using UniqueCoTaskMem = UniqueAny<CoTaskMemTraits<T>>;

// Memory that a system call allocated with LocalAlloc (CommandLineToArgvW's array).
template <typename T>
using UniqueLocalMem = UniqueAny<LocalMemTraits<T>>;

}  // namespace win32

#endif  // WIN32_UNIQUE_MEMORY_H_
