// A program that leaks handles at a steady rate, for the test that proves the soak run catches
// such a leak (host/e2e/soak_leak_test.py).
//
//   handle_leaker PER_HOUR SECONDS   opens one more event every 3600/PER_HOUR seconds (none when
//                                    PER_HOUR is 0) and keeps them all until it exits, after
//                                    SECONDS; a console program, so that its own handles stay
//                                    as steady as a program's at rest

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "win32/unique_handle.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || _wtoi(argv[1]) < 0 || _wtoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: handle_leaker PER_HOUR SECONDS\n");
    return 2;
  }
  const unsigned per_hour = static_cast<unsigned>(_wtoi(argv[1]));
  const ULONGLONG end = GetTickCount64() + 1000ull * static_cast<unsigned>(_wtoi(argv[2]));
  const ULONGLONG period = per_hour == 0 ? end : 3600000ull / per_hour;
  std::vector<win32::UniqueHandle> kept;
  ULONGLONG next = GetTickCount64() + period;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    if (now >= next) {
      kept.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
      next += period;
    }
    Sleep(static_cast<DWORD>(std::min(next, end) - now));
  }
  std::printf("handle_leaker: %zu handles kept\n", kept.size());
  return 0;
}
