// Watches a running program from outside its process, as a task manager does. Used by the
// soak run (host/e2e/soak.py).
//
//   process_probe EXE_NAME INTERVAL_MS   waits (up to a minute) for a process whose executable
//                                        is EXE_NAME, then writes one line at once and one every
//                                        INTERVAL_MS until that process ends:
//                                        "sample <ms since the first> <private bytes>
//                                        <handles> <threads>"; exits with 0 once it ended, 1
//                                        when no such process appeared

#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <winternl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "win32/unique_handle.h"

namespace {

constexpr DWORD kFindTimeoutMilliseconds = 60000;
constexpr DWORD kFindPollMilliseconds = 100;
constexpr ULONG kFirstListBytes = 1 << 16;

struct ProcessEntry {
  DWORD id;
  DWORD threads;
  DWORD handles;
};

// The system's list of processes; empty when it cannot be had.
std::vector<unsigned char> ProcessList() {
  std::vector<unsigned char> list(kFirstListBytes);
  for (;;) {
    ULONG needed = 0;
    const NTSTATUS status = NtQuerySystemInformation(SystemProcessInformation, list.data(),
                                                     static_cast<ULONG>(list.size()), &needed);
    if (NT_SUCCESS(status)) return list;
    if (list.size() >= (1u << 26)) return {};
    list.resize(list.size() * 2);
  }
}

// The first process that `matches`, with its thread and handle counts. The handle count
// comes from this list: Wine answers GetProcessHandleCount of another process with 0.
template <typename Matches>
std::optional<ProcessEntry> FindProcess(Matches matches) {
  const std::vector<unsigned char> list = ProcessList();
  size_t offset = 0;
  while (offset + sizeof(SYSTEM_PROCESS_INFORMATION) <= list.size()) {
    SYSTEM_PROCESS_INFORMATION entry;
    std::memcpy(&entry, list.data() + offset, sizeof(entry));
    if (matches(entry)) {
      return ProcessEntry{static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(entry.UniqueProcessId)),
                          entry.NumberOfThreads, entry.HandleCount};
    }
    if (entry.NextEntryOffset == 0) break;
    offset += entry.NextEntryOffset;
  }
  return std::nullopt;
}

std::optional<ProcessEntry> FindProcessNamed(const std::wstring& name) {
  return FindProcess([&](const SYSTEM_PROCESS_INFORMATION& entry) {
    return entry.ImageName.Buffer != nullptr &&
           _wcsnicmp(entry.ImageName.Buffer, name.c_str(), name.size() + 1) == 0 &&
           entry.ImageName.Length == name.size() * sizeof(wchar_t);
  });
}

std::optional<ProcessEntry> FindProcessById(DWORD id) {
  return FindProcess([&](const SYSTEM_PROCESS_INFORMATION& entry) {
    return reinterpret_cast<ULONG_PTR>(entry.UniqueProcessId) == id;
  });
}

int Sample(const std::wstring& name, DWORD interval) {
  std::optional<ProcessEntry> found;
  const ULONGLONG find_deadline = GetTickCount64() + kFindTimeoutMilliseconds;
  while (!(found = FindProcessNamed(name))) {
    if (GetTickCount64() >= find_deadline) {
      std::fprintf(stderr, "process_probe: no process %ls\n", name.c_str());
      return 1;
    }
    Sleep(kFindPollMilliseconds);
  }
  const win32::UniqueHandle process(
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, found->id));
  if (!process) {
    std::fprintf(stderr, "process_probe: cannot open process %lu\n", found->id);
    return 1;
  }
  const ULONGLONG start = GetTickCount64();
  do {
    // The private bytes: PagefileUsage is the process's private commit, which Windows also
    // gives as PrivateUsage, but Wine fills only the former for another process.
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    const std::optional<ProcessEntry> now = FindProcessById(found->id);
    if (!now || !GetProcessMemoryInfo(process.get(), &memory, sizeof(memory))) {
      break;  // it is ending
    }
    std::printf("sample %llu %zu %lu %lu\n", GetTickCount64() - start, memory.PagefileUsage,
                now->handles, now->threads);
    std::fflush(stdout);
  } while (WaitForSingleObject(process.get(), interval) == WAIT_TIMEOUT);
  WaitForSingleObject(process.get(), INFINITE);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || _wtoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: process_probe EXE_NAME INTERVAL_MS\n");
    return 2;
  }
  return Sample(argv[1], static_cast<DWORD>(_wtoi(argv[2])));
}
