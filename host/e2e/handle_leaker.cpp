// A program that leaks handles, GDI objects and USER objects at steady rates, for the test
// that proves the soak run catches such leaks (host/e2e/soak_leak_test.py).
//
//   handle_leaker HANDLES GDI USER SECONDS   leaks HANDLES events, GDI brushes and USER
//                                            windows (message-only ones) an hour, each kind
//                                            one at a time evenly spread (none of a kind whose
//                                            rate is 0), keeps them all until it exits after
//                                            SECONDS; a console program, so that its own
//                                            handles stay as steady as a program's at rest

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "win32/unique_handle.h"
#include "win32/unique_ui_handles.h"

namespace {

using UniqueBrush = win32::UniqueAny<win32::GdiObjectTraits<HBRUSH>>;

// One kind of leak: what it makes next, and when.
struct Leak {
  ULONGLONG period;  // milliseconds between two, 0 for none
  ULONGLONG next;
};

Leak StartLeak(unsigned per_hour, ULONGLONG now) {
  const ULONGLONG period = per_hour == 0 ? 0 : 3600000ull / per_hour;
  return {period, now + period};
}

// Whether `leak` is due at `now`; moves it to its next time when it is.
bool Due(Leak* leak, ULONGLONG now) {
  if (leak->period == 0 || now < leak->next) return false;
  leak->next += leak->period;
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5 || _wtoi(argv[1]) < 0 || _wtoi(argv[2]) < 0 || _wtoi(argv[3]) < 0 ||
      _wtoi(argv[4]) <= 0) {
    std::fprintf(stderr, "usage: handle_leaker HANDLES GDI USER SECONDS\n");
    return 2;
  }
  const ULONGLONG start = GetTickCount64();
  const ULONGLONG end = start + 1000ull * static_cast<unsigned>(_wtoi(argv[4]));
  Leak leaks[] = {StartLeak(static_cast<unsigned>(_wtoi(argv[1])), start),
                  StartLeak(static_cast<unsigned>(_wtoi(argv[2])), start),
                  StartLeak(static_cast<unsigned>(_wtoi(argv[3])), start)};
  std::vector<win32::UniqueHandle> events;
  std::vector<UniqueBrush> brushes;
  std::vector<win32::UniqueWindow> windows;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    if (Due(&leaks[0], now)) events.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (Due(&leaks[1], now)) brushes.emplace_back(CreateSolidBrush(RGB(0, 0, 0)));
    if (Due(&leaks[2], now)) {
      windows.emplace_back(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                           GetModuleHandleW(nullptr), nullptr));
    }
    ULONGLONG wake = end;
    for (const Leak& leak : leaks) {
      if (leak.period != 0) wake = std::min(wake, leak.next);
    }
    Sleep(static_cast<DWORD>(wake - std::min(wake, GetTickCount64())));
  }
  std::printf("handle_leaker: %zu handles, %zu brushes, %zu windows kept\n", events.size(),
              brushes.size(), windows.size());
  return 0;
}
