#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "testing/test_temporary_file.h"
#include "win32/unique_handle.h"

namespace tilborn_testing {
namespace {

// A new file of this program's alone, removed when its handle closes; empty when `path`
// exists already (`exists` set) or cannot be made.
std::FILE* CreateTemporaryFile(const std::wstring& path, bool* exists) {
  win32::UniqueFileHandle handle(
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!handle) {
    *exists = GetLastError() == ERROR_FILE_EXISTS;
    return nullptr;
  }
  const int descriptor =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_RDWR | _O_BINARY);
  if (descriptor == -1) return nullptr;
  // The descriptor owns the handle from here on.
  handle.release();
  std::FILE* file = _fdopen(descriptor, "w+b");
  if (file == nullptr) _close(descriptor);
  return file;
}

}  // namespace

// Not the C runtime's tmpfile: it takes a free name, frees it again and only then opens it,
// so two programs that ask at the same moment can get the same file. Under Wine that happened
// to test programs running side by side (one program's log lines turned up in another's
// capture, and now and then a call failed outright). Here the name is taken by creating the
// file (CREATE_NEW), which only one program can do; programs of other Wine prefixes share the
// folder and may have the same process ID, and then take the next number.
std::FILE* OpenTemporaryFile() {
  static std::atomic<unsigned> next{0};
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length != 0 && length <= MAX_PATH) {
    const std::wstring stem = std::wstring(folder, length) + L"tilborn-test-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-";
    constexpr int kNames = 1000;
    for (int tried = 0; tried < kNames; ++tried) {
      bool exists = false;
      if (std::FILE* file = CreateTemporaryFile(stem + std::to_wstring(next++) + L".tmp", &exists))
        return file;
      if (!exists) break;
    }
  }
  // Said here, or a test would only see that nothing was written.
  std::fputs("no temporary file could be made\n", stderr);
  return nullptr;
}

}  // namespace tilborn_testing
