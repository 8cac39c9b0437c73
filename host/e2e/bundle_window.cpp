// The bare one-window program of the start-up benchmark (minimal_window.cpp) with what no
// host built on this bundle can start without: every module the host loads (the engine, the
// six plugin libraries, the shared C++ runtime and the system libraries it imports), the two
// system calls it makes before its window (COM for the thread, the command line split into
// arguments), and what its window must have: the class icon 101 (the same icon group as the
// host's, from this program's own resources) and a child focused before the window is shown.
// Between this program and the bare one lies the price of the bundle; between this program
// and the host, the host's own start. Ends with exit code 0 when its window is closed.

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include <string>

#include "host/e2e/bare_window.h"
#include "host/e2e/bundle_imports.h"

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  const std::wstring class_name = L"TILBORN_BUNDLE_WINDOW";
  bundle_imports::StartAsTheHost();

  bare_window::Extras extras;
  extras.icon = LoadIconW(instance, MAKEINTRESOURCEW(101));
  extras.focused_child = true;
  const int exit_code = bare_window::Run(instance, class_name.c_str(), L"bundle", extras);
  CoUninitialize();
  return exit_code;
}
