#ifndef HOST_WIN32_CALLS_H_
#define HOST_WIN32_CALLS_H_

#include <windows.h>

#include <functional>
#include <memory>

// The few Win32 calls of the window code whose effect cannot be seen from outside the process
// (or not at all under Wine): the dark-mode window attribute, the quit message, the run-time
// lookup of non-client DPI scaling, the unregistration of the window class and the default
// processing of the messages the window passes on. The product calls the real functions; a
// test replaces them with recording ones through ScopedWin32Calls.
struct Win32Calls {
  std::function<HRESULT(HWND window, DWORD attribute, const void* data, DWORD size)>
      dwm_set_window_attribute;
  std::function<void(int exit_code)> post_quit_message;
  std::function<HMODULE(const char* name)> load_library;
  std::function<FARPROC(HMODULE module, const char* name)> get_proc_address;
  std::function<BOOL(HMODULE module)> free_library;
  std::function<BOOL(const wchar_t* class_name, HINSTANCE module)> unregister_class;
  std::function<LRESULT(HWND window, UINT message, WPARAM wparam, LPARAM lparam)> def_window_proc;

  // The real functions of user32, kernel32 and dwmapi.
  static Win32Calls Real();
};

// The calls in use: the real ones unless a ScopedWin32Calls replaces them. UI thread only.
const Win32Calls& CurrentWin32Calls();

// Replaces the calls in use for its own life, starting from a copy of the calls in use, so a
// test overrides only the members it records; the earlier calls return when it ends.
class ScopedWin32Calls {
 public:
  ScopedWin32Calls();
  ~ScopedWin32Calls();
  ScopedWin32Calls(const ScopedWin32Calls&) = delete;
  ScopedWin32Calls& operator=(const ScopedWin32Calls&) = delete;

  Win32Calls& calls() { return *calls_; }

 private:
  std::unique_ptr<Win32Calls> calls_;
  Win32Calls* previous_;  // the calls in use before this one
};

#endif  // HOST_WIN32_CALLS_H_
