// Opens a window at the logical origin and size given as "x y width height" on the command
// line, as a per-monitor DPI-aware program does, and prints the outer rectangle it got as
// "x y width height" in physical pixels. Run by win32_window_dpi_test at several DPIs.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "host/win32_window.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: win32_window_dpi_probe x y width height\n");
    return 2;
  }
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  Win32Window window;
  const LogicalPoint origin{std::atoi(argv[1]), std::atoi(argv[2])};
  const LogicalSize size{std::atoi(argv[3]), std::atoi(argv[4])};
  if (!window.Open(L"probe", origin, size)) {
    return 1;
  }
  RECT bounds{};
  GetWindowRect(window.NativeHandle(), &bounds);
  std::printf("%ld %ld %ld %ld\n", bounds.left, bounds.top, bounds.right - bounds.left,
              bounds.bottom - bounds.top);
  return 0;
}
