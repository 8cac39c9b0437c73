#ifndef WIN32_UNIQUE_HANDLE_H_
#define WIN32_UNIQUE_HANDLE_H_

#include <windows.h>

#include "win32/unique_any.h"

namespace win32 {

// Kernel handles come back from their functions with one of two "no handle" values, and an
// owner must compare against the one its function uses: CreateFileW fails with
// INVALID_HANDLE_VALUE, while processes, threads, pipes and events use null (and
// INVALID_HANDLE_VALUE is the pseudo-handle of the current process there).

struct NullHandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return nullptr; }
  static bool Close(Type handle) { return CloseHandle(handle) != 0; }
};

struct InvalidValueHandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Close(Type handle) { return CloseHandle(handle) != 0; }
};

struct FindHandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Close(Type handle) { return FindClose(handle) != 0; }
};

struct ModuleTraits {
  using Type = HMODULE;
  static Type Invalid() { return nullptr; }
  static bool Close(Type module) { return FreeLibrary(module) != 0; }
};

// A handle whose "none" is null: CreateProcessW, CreatePipe, CreateEventW, OpenProcess.
using UniqueHandle = UniqueAny<NullHandleTraits>;
// A handle whose "none" is INVALID_HANDLE_VALUE: CreateFileW, CreateToolhelp32Snapshot.
using UniqueFileHandle = UniqueAny<InvalidValueHandleTraits>;
// A search of FindFirstFileW, ended with FindClose; "none" is INVALID_HANDLE_VALUE.
using UniqueFindHandle = UniqueAny<FindHandleTraits>;
// A module of LoadLibraryW, released with FreeLibrary; "none" is null.
using UniqueModule = UniqueAny<ModuleTraits>;

}  // namespace win32

#endif  // WIN32_UNIQUE_HANDLE_H_
