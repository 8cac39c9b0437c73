// Looks at the host's window from outside the process, the way a user or a window manager
// sees it. Used by the end-to-end tests, `make run` and the start-up benchmark.
//
//   window_probe watch TIMEOUT_MS REPORT   waits for the host's window to be shown and writes
//                                          its title (UTF-8, as hex) and outer size to REPORT,
//                                          or "none" when it was not shown in time
//   window_probe close TIMEOUT_MS          closes the host's window as a user would
//   window_probe startup RUNS EXE...       RUNS rounds, each starting every EXE once in a new
//                                          random order: starts it, times it until its first
//                                          top-level window is visible, takes its peak memory
//                                          with the window shown, ends it and waits until
//                                          it is gone; prints
//                                          "<round> <EXE> <milliseconds> <peak bytes>" per run

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#include <share.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "win32/unique_file.h"
#include "win32/unique_handle.h"
#include "win32/utf_conversion.h"

namespace {

constexpr wchar_t kHostWindowClass[] = L"FLUTTER_RUNNER_WIN32_WINDOW";
// The finest wait the system timer gives: a start is timed to within about this much.
constexpr DWORD kPollMilliseconds = 1;
constexpr DWORD kExitWaitMilliseconds = 30000;
// How long a started program keeps its window shown before its peak memory is taken, so that
// the first frames are painted.
constexpr DWORD kShownMilliseconds = 300;
// A pause between one program's end and the next start.
constexpr DWORD kSettleMilliseconds = 100;
constexpr int kStartAttempts = 5;

// Titles and paths are only reported: what is not valid UTF-16 shows replaced.
std::string ToUtf8(const std::wstring& text) { return win32::Utf16ToUtf8ReplacingInvalid(text); }

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Waits until `handle` is signalled (none: until `milliseconds` have passed), answering the
// probe's own window messages meanwhile: other programs broadcast to every top-level window
// and would wait for a window whose thread does not answer. True when `handle` was signalled.
bool WaitAnswering(HANDLE handle, DWORD milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    const DWORD count = handle != nullptr ? 1 : 0;
    const DWORD woken = MsgWaitForMultipleObjects(count, &handle, FALSE,
                                                  static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    if (count == 1 && woken == WAIT_OBJECT_0) return true;
  }
}

// Polls `found` until it gives a window or `timeout` milliseconds have passed.
template <typename Find>
HWND WaitFor(Find found, DWORD timeout) {
  const ULONGLONG deadline = GetTickCount64() + timeout;
  for (;;) {
    if (HWND window = found()) return window;
    if (GetTickCount64() >= deadline) return nullptr;
    WaitAnswering(nullptr, kPollMilliseconds);
  }
}

HWND VisibleHostWindow() {
  HWND window = FindWindowW(kHostWindowClass, nullptr);
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

int Watch(DWORD timeout, const wchar_t* report_path) {
  HWND window = WaitFor(VisibleHostWindow, timeout);
  std::string report = "none\n";
  if (window != nullptr) {
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    RECT outer = {};
    GetWindowRect(window, &outer);
    report = "title " + Hex(ToUtf8(title)) + "\nouter " + std::to_string(outer.right - outer.left) +
             " " + std::to_string(outer.bottom - outer.top) + "\n";
  }
  win32::UniqueFile out(_wfsopen(report_path, L"wb", _SH_DENYNO));
  if (!out) return 2;
  fwrite(report.data(), 1, report.size(), out.get());
  return 0;
}

int Close(DWORD timeout) {
  HWND window = WaitFor([] { return FindWindowW(kHostWindowClass, nullptr); }, timeout);
  if (window == nullptr) return 1;
  PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

struct ProcessWindow {
  DWORD process_id;
  HWND window;
};

BOOL CALLBACK FindVisibleWindowOf(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<ProcessWindow*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && IsWindowVisible(window)) {
    search->window = window;
    return FALSE;
  }
  return TRUE;
}

struct StartupFigures {
  double milliseconds;  // process creation to its first visible top-level window
  size_t peak_bytes;    // the process's peak working set with that window shown
};

// The figures of one start, or nothing, with `failure` saying why: the program did not start,
// showed no window, or was not gone in time after it was ended.
std::optional<StartupFigures> MeasureStartup(const std::wstring& executable, const char** failure) {
  std::wstring command_line = L"\"" + executable + L"\"";
  // The program's output would mix with the timings: it goes nowhere.
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  const win32::UniqueFileHandle null_device(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                        &inheritable, OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_device.get();
  startup.hStdOutput = null_device.get();
  startup.hStdError = null_device.get();
  PROCESS_INFORMATION process = {};
  LARGE_INTEGER frequency, start, shown;
  QueryPerformanceFrequency(&frequency);
  // Under Wine a start right after an ended program is now and then refused (once in some
  // 450 starts); it is tried again a few times before it counts as a failure. Only the start
  // that goes through is timed.
  bool started = false;
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    if (attempt > 0) WaitAnswering(nullptr, kSettleMilliseconds);
    QueryPerformanceCounter(&start);
    started = CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                             nullptr, nullptr, &startup, &process) != 0;
  }
  if (!started) {
    *failure = "could not be started";
    return std::nullopt;
  }
  const win32::UniqueHandle process_handle(process.hProcess);
  const win32::UniqueHandle thread_handle(process.hThread);
  ProcessWindow search{process.dwProcessId, nullptr};
  HWND window = WaitFor(
      [&] {
        EnumWindows(FindVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
        return search.window;
      },
      kExitWaitMilliseconds);
  QueryPerformanceCounter(&shown);
  if (window == nullptr) {
    TerminateProcess(process.hProcess, 3);
    *failure = "showed no window in time";
    return std::nullopt;
  }
  WaitAnswering(nullptr, kShownMilliseconds);
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof(memory);
  const bool measured = GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory));
  // Ended rather than closed: under Wine a program that ends by itself takes two seconds
  // more to be gone, the bare one as much as the host, which would make up most of a round.
  // Whether the host ends when its window is closed is the end-to-end tests' business.
  TerminateProcess(process.hProcess, 0);
  if (!WaitAnswering(process.hProcess, kExitWaitMilliseconds)) {
    *failure = "was not gone in time after it was ended";
    return std::nullopt;
  }
  // What the system still tidies up after the process is gone settles before the next start.
  WaitAnswering(nullptr, kSettleMilliseconds);
  if (!measured) {
    *failure = "gave no memory figures";
    return std::nullopt;
  }
  return StartupFigures{1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) /
                            static_cast<double>(frequency.QuadPart),
                        memory.PeakWorkingSetSize};
}

int Startup(int runs, const std::vector<std::wstring>& executables) {
  // A window of the probe's own, never shown, holds Wine's desktop process for the whole
  // measurement: without it, that process may end between two starts and come up again
  // inside the next one, which then pays for it.
  WNDCLASSW hidden_class = {};
  hidden_class.lpfnWndProc = DefWindowProcW;
  hidden_class.hInstance = GetModuleHandleW(nullptr);
  hidden_class.lpszClassName = L"TILBORN_WINDOW_PROBE";
  RegisterClassW(&hidden_class);
  // It lives until the probe ends.
  if (CreateWindowExW(0, hidden_class.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr,
                      nullptr, hidden_class.hInstance, nullptr) == nullptr) {
    return 1;
  }
  // Each round starts the programs in a new order, so that neither a slow moment of the
  // machine nor what one program leaves behind for the next favours any of them.
  std::vector<const std::wstring*> order;
  for (const std::wstring& executable : executables) order.push_back(&executable);
  LARGE_INTEGER seed;
  QueryPerformanceCounter(&seed);
  std::mt19937 shuffle(static_cast<std::mt19937::result_type>(seed.QuadPart));
  // One round that is not counted: it fills the file cache and starts Wine's own helpers,
  // which every later start finds in place.
  for (int run = -1; run < runs; ++run) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (const std::wstring* executable : order) {
      const char* failure = "";
      const std::optional<StartupFigures> figures = MeasureStartup(*executable, &failure);
      if (!figures) {
        fprintf(stderr, "window_probe: %s %s\n", ToUtf8(*executable).c_str(), failure);
        return 1;
      }
      if (run < 0) continue;
      printf("%d %s %.2f %zu\n", run, ToUtf8(*executable).c_str(), figures->milliseconds,
             figures->peak_bytes);
      fflush(stdout);
    }
  }
  return 0;
}

int Usage() {
  fprintf(stderr,
          "usage: window_probe watch TIMEOUT_MS REPORT | close TIMEOUT_MS | "
          "startup RUNS EXE...\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Physical pixels, whatever the DPI.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (argc < 3) return Usage();
  const std::wstring mode = argv[1];
  const int number = _wtoi(argv[2]);
  if (mode == L"watch" && argc == 4) return Watch(static_cast<DWORD>(number), argv[3]);
  if (mode == L"close" && argc == 3) return Close(static_cast<DWORD>(number));
  if (mode == L"startup" && argc >= 4 && number > 0) {
    return Startup(number, std::vector<std::wstring>(argv + 3, argv + argc));
  }
  return Usage();
}
