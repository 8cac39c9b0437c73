// Watches a running program from outside its process, as a task manager does. Used by the
// soak run (host/e2e/soak.py).
//
//   process_probe EXE_NAME INTERVAL_MS   waits (up to a minute) for a process whose executable
//                                        is EXE_NAME, then writes one line at once and one every
//                                        INTERVAL_MS until that process ends:
//                                        "sample <ms since the first> <private bytes>
//                                        <handles> <threads> <GDI objects> <USER objects>";
//                                        exits with 0 once it ended, 1 when no such process
//                                        appeared
//
// A figure that the system cannot give for another process is written as "-", never as a
// number that means something else:
// - handles are counted one by one in the system's list of open handles, whose entries each
//   name their process. (The handle count of the process list is no count under Wine: it is
//   the size of the process's handle table, 32, 64, 128, ..., which a slow leak does not move
//   for hours.)
// - GDI and USER objects come from GetGuiResources. The probe first asks it about itself while
//   it holds a brush and a window: a system that answers 0 there (Wine does, for every
//   process) has no figure to give, and the probe counts them inside the process instead: it
//   loads gui_object_counter.dll (beside the probe) into the process and runs the counter's
//   two functions there as threads, once each per sample, after the other figures are taken
//   (so the counting thread is in no thread count). Only when that fails is the figure "-".
// Before the first sample the probe writes how it counts:
//   "counting handles <how> gdi <how> user <how>", each <how> "system" (the system's list or
//   GetGuiResources), "process" (counted inside the process) or "none".

#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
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
constexpr size_t kLargestList = size_t{1} << 28;
constexpr NTSTATUS kStatusInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
constexpr NTSTATUS kStatusBufferTooSmall = static_cast<NTSTATUS>(0xC0000023L);
// SystemExtendedHandleInformation, which the SDK headers do not name.
const auto kSystemExtendedHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(64);

// The system's list of the given kind; empty when it cannot be had (a kind the system does
// not know, or a list past kLargestList).
std::vector<unsigned char> SystemList(SYSTEM_INFORMATION_CLASS kind) {
  std::vector<unsigned char> list(kFirstListBytes);
  for (;;) {
    ULONG needed = 0;
    const NTSTATUS status =
        NtQuerySystemInformation(kind, list.data(), static_cast<ULONG>(list.size()), &needed);
    if (NT_SUCCESS(status)) return list;
    if (status != kStatusInfoLengthMismatch && status != kStatusBufferTooSmall) return {};
    if (list.size() >= kLargestList) return {};
    list.resize(std::min(kLargestList, std::max<size_t>(list.size() * 2, needed)));
  }
}

// The layout of SystemExtendedHandleInformation: this header, then `count` entries.
struct HandleListHeader {
  ULONG_PTR count;
  ULONG_PTR reserved;
};
struct HandleEntry {
  void* object;
  ULONG_PTR process_id;
  ULONG_PTR handle_value;
  ULONG granted_access;
  USHORT creator_back_trace_index;
  USHORT object_type_index;
  ULONG handle_attributes;
  ULONG reserved;
};

// The number of handles that process `id` holds open, counted in the system's list of every
// open handle; nothing when the system keeps no such list.
std::optional<unsigned long> CountHandles(DWORD id) {
  const std::vector<unsigned char> list = SystemList(kSystemExtendedHandleInformation);
  if (list.size() < sizeof(HandleListHeader)) return std::nullopt;
  HandleListHeader header;
  std::memcpy(&header, list.data(), sizeof(header));
  if (header.count > (list.size() - sizeof(header)) / sizeof(HandleEntry)) return std::nullopt;
  unsigned long count = 0;
  for (size_t i = 0; i < header.count; ++i) {
    HandleEntry entry;
    std::memcpy(&entry, list.data() + sizeof(header) + i * sizeof(HandleEntry), sizeof(entry));
    if (entry.process_id == id) ++count;
  }
  // Every running process holds handles: a list that shows none of them is not listing it.
  if (count == 0) return std::nullopt;
  return count;
}

// Whether GetGuiResources counts anything on this system: asked about this process while it
// holds a brush (a GDI object) and a window (a USER object).
struct GuiCounting {
  bool gdi;
  bool user;
};
GuiCounting CheckGuiCounting() {
  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  const GuiCounting counting = {GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) > 0,
                                GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS) > 0};
  if (window != nullptr) DestroyWindow(window);
  if (brush != nullptr) DeleteObject(brush);
  return counting;
}

// Memory that VirtualAllocEx reserved in another process.
class RemoteMemory {
 public:
  RemoteMemory(HANDLE process, size_t size)
      : process_(process),
        address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
  }
  ~RemoteMemory() {
    if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
  void* get() const { return address_; }

 private:
  HANDLE process_;
  void* address_;
};

// The base address of the module named `name` (its file name, no folder) in `process`.
std::optional<ULONG_PTR> RemoteModuleBase(HANDLE process, const std::wstring& name) {
  std::vector<HMODULE> modules(256);
  DWORD needed = 0;
  if (!EnumProcessModules(process, modules.data(),
                          static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed)) {
    return std::nullopt;
  }
  if (needed > modules.size() * sizeof(HMODULE)) {
    modules.resize(needed / sizeof(HMODULE));
    if (!EnumProcessModules(process, modules.data(),
                            static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed)) {
      return std::nullopt;
    }
  }
  modules.resize(std::min<size_t>(modules.size(), needed / sizeof(HMODULE)));
  for (const HMODULE module : modules) {
    wchar_t base_name[MAX_PATH];
    if (GetModuleBaseNameW(process, module, base_name, MAX_PATH) > 0 &&
        _wcsicmp(base_name, name.c_str()) == 0) {
      return reinterpret_cast<ULONG_PTR>(module);
    }
  }
  return std::nullopt;
}

// Where the function at `local` of one of this process's modules lies in `process`, which has
// the same module loaded: at the same offset from that module's base.
std::optional<ULONG_PTR> RemoteAddress(HANDLE process, const void* local) {
  HMODULE module = nullptr;
  wchar_t name[MAX_PATH];
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<const wchar_t*>(local), &module) ||
      GetModuleBaseNameW(GetCurrentProcess(), module, name, MAX_PATH) == 0) {
    return std::nullopt;
  }
  const std::optional<ULONG_PTR> base = RemoteModuleBase(process, name);
  if (!base) return std::nullopt;
  return *base + (reinterpret_cast<ULONG_PTR>(local) - reinterpret_cast<ULONG_PTR>(module));
}

// Runs the function at `start` (an address in `process`) as a thread of `process` with
// `argument`, and gives its exit code; nothing when it could not run or did not end in time.
std::optional<DWORD> RunRemote(HANDLE process, ULONG_PTR start, void* argument) {
  constexpr DWORD kRemoteTimeoutMilliseconds = 30000;
  const win32::UniqueHandle thread(CreateRemoteThread(
      process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(start), argument, 0, nullptr));
  if (!thread || WaitForSingleObject(thread.get(), kRemoteTimeoutMilliseconds) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  if (!GetExitCodeThread(thread.get(), &code)) return std::nullopt;
  return code;
}

// The counter of gui_object_counter.dll, loaded into a watched process.
class InProcessCounter {
 public:
  // Loads the counter beside this program into `process`; false when that failed.
  bool Load(HANDLE process) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    std::wstring dll(path, length);
    dll.resize(dll.find_last_of(L"\\/") + 1);
    dll += kDllName;
    const HMODULE local = LoadLibraryW(dll.c_str());
    if (local == nullptr) return false;
    const auto count_gdi = GetProcAddress(local, "CountGdiObjects");
    const auto count_user = GetProcAddress(local, "CountUserObjects");
    const std::optional<ULONG_PTR> load_library =
        RemoteAddress(process, reinterpret_cast<const void*>(&LoadLibraryW));
    const size_t bytes = (dll.size() + 1) * sizeof(wchar_t);
    const RemoteMemory remote_path(process, bytes);
    if (count_gdi == nullptr || count_user == nullptr || !load_library ||
        remote_path.get() == nullptr ||
        !WriteProcessMemory(process, remote_path.get(), dll.c_str(), bytes, nullptr) ||
        !RunRemote(process, *load_library, remote_path.get())) {
      return false;
    }
    count_gdi_ = RemoteAddress(process, reinterpret_cast<const void*>(count_gdi));
    count_user_ = RemoteAddress(process, reinterpret_cast<const void*>(count_user));
    return count_gdi_ && count_user_;
  }

  std::optional<unsigned long> Gdi(HANDLE process) const { return Count(process, count_gdi_); }
  std::optional<unsigned long> User(HANDLE process) const { return Count(process, count_user_); }

 private:
  static constexpr const wchar_t* kDllName = L"gui_object_counter.dll";

  static std::optional<unsigned long> Count(HANDLE process, std::optional<ULONG_PTR> function) {
    if (!function) return std::nullopt;
    const std::optional<DWORD> count = RunRemote(process, *function, nullptr);
    if (!count) return std::nullopt;
    return *count;
  }

  std::optional<ULONG_PTR> count_gdi_;
  std::optional<ULONG_PTR> count_user_;
};

// `figure` in decimal, or "-" when the system does not give it.
std::string Figure(std::optional<unsigned long> figure) {
  return figure ? std::to_string(*figure) : "-";
}

struct ProcessEntry {
  DWORD id;
  DWORD threads;
};

// The first process that `matches`, with its thread count.
template <typename Matches>
std::optional<ProcessEntry> FindProcess(Matches matches) {
  const std::vector<unsigned char> list = SystemList(SystemProcessInformation);
  size_t offset = 0;
  while (offset + sizeof(SYSTEM_PROCESS_INFORMATION) <= list.size()) {
    SYSTEM_PROCESS_INFORMATION entry;
    std::memcpy(&entry, list.data() + offset, sizeof(entry));
    if (matches(entry)) {
      return ProcessEntry{static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(entry.UniqueProcessId)),
                          entry.NumberOfThreads};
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
  const GuiCounting gui = CheckGuiCounting();
  std::optional<ProcessEntry> found;
  const ULONGLONG find_deadline = GetTickCount64() + kFindTimeoutMilliseconds;
  while (!(found = FindProcessNamed(name))) {
    if (GetTickCount64() >= find_deadline) {
      std::fprintf(stderr, "process_probe: no process %ls\n", name.c_str());
      return 1;
    }
    Sleep(kFindPollMilliseconds);
  }
  const win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ |
                                                    SYNCHRONIZE | PROCESS_CREATE_THREAD |
                                                    PROCESS_VM_OPERATION | PROCESS_VM_WRITE,
                                                FALSE, found->id));
  if (!process) {
    std::fprintf(stderr, "process_probe: cannot open process %lu\n", found->id);
    return 1;
  }
  InProcessCounter counter;
  const bool counted_inside = (!gui.gdi || !gui.user) && counter.Load(process.get());
  const auto how = [&](bool by_system) {
    return by_system ? "system" : counted_inside ? "process" : "none";
  };
  std::printf("counting handles %s gdi %s user %s\n", CountHandles(found->id) ? "system" : "none",
              how(gui.gdi), how(gui.user));
  const ULONGLONG start = GetTickCount64();
  do {
    // The private bytes: PagefileUsage is the process's private commit, which Windows also
    // gives as PrivateUsage, but Wine fills only the former for another process.
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    const std::optional<ProcessEntry> now = FindProcessById(found->id);
    const std::optional<unsigned long> handles = CountHandles(found->id);
    if (!now || !GetProcessMemoryInfo(process.get(), &memory, sizeof(memory))) {
      break;  // it is ending
    }
    const std::optional<unsigned long> gdi =
        gui.gdi ? std::optional<unsigned long>(GetGuiResources(process.get(), GR_GDIOBJECTS))
                : counter.Gdi(process.get());
    const std::optional<unsigned long> user =
        gui.user ? std::optional<unsigned long>(GetGuiResources(process.get(), GR_USEROBJECTS))
                 : counter.User(process.get());
    // Counting inside fails only when the process can no longer start a thread: it is ending.
    if (counted_inside && (!gdi || !user)) break;
    std::printf("sample %llu %zu %s %lu %s %s\n", GetTickCount64() - start, memory.PagefileUsage,
                Figure(handles).c_str(), now->threads, Figure(gdi).c_str(), Figure(user).c_str());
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
