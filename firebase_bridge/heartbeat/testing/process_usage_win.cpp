#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <tlhelp32.h>

#include "firebase_bridge/heartbeat/testing/process_usage.h"
#include "win32/unique_handle.h"

namespace firebase {
namespace heartbeat {

int CountThreadsOfThisProcess() {
  win32::UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot.is_valid()) return -1;
  const DWORD process = GetCurrentProcessId();
  int count = 0;
  THREADENTRY32 entry;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot.get(), &entry); more;
       more = Thread32Next(snapshot.get(), &entry)) {
    if (entry.th32OwnerProcessID == process) ++count;
  }
  return count;
}

int64_t PeakResidentBytesOfThisProcess() {
  PROCESS_MEMORY_COUNTERS counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return -1;
  return static_cast<int64_t>(counters.PeakWorkingSetSize);
}

}  // namespace heartbeat
}  // namespace firebase
