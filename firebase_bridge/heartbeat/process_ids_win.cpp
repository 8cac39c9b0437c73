#include <windows.h>

#include "firebase_bridge/heartbeat/process_ids.h"
#include "win32/unique_handle.h"

namespace firebase {
namespace heartbeat {

uint64_t CurrentProcessId() { return GetCurrentProcessId(); }

uint64_t CurrentThreadId() { return GetCurrentThreadId(); }

bool IsProcessRunning(uint64_t process_id) {
  if (process_id > MAXDWORD) return true;
  win32::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process_id)));
  // An id that names no process is refused as an invalid parameter; any other refusal (no
  // right to look) is a process that exists.
  if (!process.is_valid()) return GetLastError() != ERROR_INVALID_PARAMETER;
  // A process that has ended stays known while someone holds a handle to it.
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

}  // namespace heartbeat
}  // namespace firebase
