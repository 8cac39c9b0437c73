#include "host/win32_calls.h"

#include <dwmapi.h>

namespace {

// The calls in use; points at the real ones or at the innermost ScopedWin32Calls.
Win32Calls* current_calls = nullptr;

// The table is never deleted, so it stays usable during static destruction.
Win32Calls& RealCalls() {
  static Win32Calls* const real = new Win32Calls(Win32Calls::Real());
  return *real;
}

}  // namespace

Win32Calls Win32Calls::Real() {
  Win32Calls calls;
  calls.dwm_set_window_attribute = [](HWND window, DWORD attribute, const void* data, DWORD size) {
    return DwmSetWindowAttribute(window, attribute, data, size);
  };
  calls.post_quit_message = [](int exit_code) { PostQuitMessage(exit_code); };
  calls.load_library = [](const char* name) { return LoadLibraryA(name); };
  calls.get_proc_address = [](HMODULE module, const char* name) {
    return GetProcAddress(module, name);
  };
  calls.free_library = [](HMODULE module) { return FreeLibrary(module); };
  calls.unregister_class = [](const wchar_t* class_name, HINSTANCE module) {
    return UnregisterClassW(class_name, module);
  };
  calls.def_window_proc = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
  };
  return calls;
}

const Win32Calls& CurrentWin32Calls() {
  return current_calls != nullptr ? *current_calls : RealCalls();
}

// Both members read current_calls before the body switches it.
ScopedWin32Calls::ScopedWin32Calls()
    : calls_(std::make_unique<Win32Calls>(CurrentWin32Calls())), previous_(current_calls) {
  current_calls = calls_.get();
}

ScopedWin32Calls::~ScopedWin32Calls() { current_calls = previous_; }
