#include "host/window_class_registry.h"

#include <tuple>

#include "host/win32_calls.h"

namespace {

constexpr int kAppIconResource = 101;

}  // namespace

WindowClassRegistry& WindowClassRegistry::Instance() {
  static WindowClassRegistry* const instance = new WindowClassRegistry();
  return *instance;
}

const wchar_t* WindowClassRegistry::EnsureRegistered(WNDPROC procedure) {
  if (!registered_) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = module;
    window_class.hIcon = LoadIconW(module, MAKEINTRESOURCEW(kAppIconResource));
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kClassName;
    // A failed registration shows itself when the window cannot be created from the class.
    std::ignore = RegisterClassW(&window_class);
    registered_ = true;
  }
  return kClassName;
}

void WindowClassRegistry::Unregister() {
  // Fails while a window of the class still exists, as when the last object's teardown
  // re-enters itself from that window's WM_DESTROY; the outer teardown, run once the window
  // is gone, unregisters it. The flag is cleared either way.
  std::ignore = CurrentWin32Calls().unregister_class(kClassName, nullptr);
  registered_ = false;
}
