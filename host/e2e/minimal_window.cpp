// The smallest Win32 program that opens and shows one window: the yardstick of the start-up
// benchmark. Ends with exit code 0 when its window is closed.

#include <windows.h>

#include "host/e2e/bare_window.h"

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  return bare_window::Run(instance, L"TILBORN_MINIMAL_WINDOW", L"minimal");
}
