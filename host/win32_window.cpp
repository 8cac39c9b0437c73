#include "host/win32_window.h"

#include <tuple>

#include "embedding/flutter_windows.h"
#include "host/win32_calls.h"
#include "host/window_class_registry.h"
#include "win32/window_binding.h"
#include "win32/windows_constants.h"

namespace {

constexpr double kBaseDpi = 96.0;

// Window objects alive, whether or not they have a native window. The window class stays
// registered while this is above zero. UI thread only.
int live_window_objects = 0;

void FillWithClientArea(HWND child, HWND parent) {
  RECT client{};
  GetClientRect(parent, &client);
  MoveWindow(child, client.left, client.top, client.right - client.left, client.bottom - client.top,
             TRUE);
}

}  // namespace

Win32Window::Win32Window() { ++live_window_objects; }

Win32Window::~Win32Window() {
  --live_window_objects;
  // TearDown with the derived part already gone: only the base's own hook can run, and the
  // window's destroy-time messages reach the base HandleMessage.
  Win32Window::BeforeDestroy();
  DestroyNativeWindow();
}

bool Win32Window::Open(const std::wstring& title, LogicalPoint origin, LogicalSize size) {
  TearDown();

  const wchar_t* class_name = WindowClassRegistry::Instance().EnsureRegistered(ClassProcedure);

  // The monitor is the one at the unscaled origin, so the window opens at the DPI of the
  // screen it appears on.
  const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
  const double scale = FlutterDesktopGetDpiForMonitor(monitor) / kBaseDpi;

  const HWND window = win32::WindowBinding<Win32Window>::Create(
      this, 0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, ScaleLogical(origin.x, scale),
      ScaleLogical(origin.y, scale), ScaleLogical(size.width, scale),
      ScaleLogical(size.height, scale), nullptr, GetModuleHandleW(nullptr));
  if (window == nullptr) {
    return false;
  }
  ApplySystemTheme(window);
  return AfterCreate();
}

void Win32Window::TearDown() {
  // First, while the window still exists: a derived class ends what it runs in the window
  // before the window's destroy-time messages reach it.
  BeforeDestroy();
  DestroyNativeWindow();
}

void Win32Window::DestroyNativeWindow() {
  if (native_handle_ != nullptr) {
    // Delivers WM_DESTROY before it returns, which clears the handle and tears down again,
    // with no window left to destroy.
    DestroyWindow(native_handle_);
    native_handle_ = nullptr;
  }
  if (live_window_objects == 0) {
    WindowClassRegistry::Instance().Unregister();
  }
}

bool Win32Window::Reveal() { return ShowWindow(native_handle_, SW_SHOWNORMAL) != 0; }

void Win32Window::SetQuitWhenClosed(bool quit_when_closed) { quit_when_closed_ = quit_when_closed; }

void Win32Window::EmbedChild(HWND content) {
  child_handle_ = content;
  SetParent(content, native_handle_);
  FillWithClientArea(content, native_handle_);
  SetFocus(content);
}

RECT Win32Window::ClientBounds() {
  RECT client{};
  GetClientRect(native_handle_, &client);
  return client;
}

Win32Window* Win32Window::OwnerOf(HWND window) {
  return win32::WindowBinding<Win32Window>::Lookup(window);
}

int32_t Win32Window::ScaleLogical(int32_t value, double scale) {
  // The conversion truncates toward zero, also for negative coordinates.
  return static_cast<int32_t>(value * scale);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                   LPARAM lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      // Closed by the user, torn down, opened again or destroyed with the object: every end
      // of the window passes here once. The handle is cleared first, so that the teardown
      // destroys nothing a second time. The child goes with its parent, and its handle with
      // it: handle values are used again, and a later Open's first WM_SIZE and WM_ACTIVATE,
      // which come before its own child is embedded, would move and focus whatever window
      // then has it.
      native_handle_ = nullptr;
      child_handle_ = nullptr;
      TearDown();
      if (quit_when_closed_) {
        CurrentWin32Calls().post_quit_message(0);
      }
      return 0;
    case WM_SIZE:
      // The new size is read from the window rather than from lparam.
      if (child_handle_ != nullptr) {
        FillWithClientArea(child_handle_, native_handle_);
      }
      return 0;
    case WM_ACTIVATE:
      // Activation or not, the content keeps the keyboard focus.
      if (child_handle_ != nullptr) {
        SetFocus(child_handle_);
      }
      return 0;
    case WM_DPICHANGED: {
      // The system sends the message from the window's own thread, inside the call that
      // changed the DPI (the thread's move or size loop, its SetWindowPos): then lparam points
      // to the suggested rectangle. Any program can send or post it too, with an lparam that
      // points anywhere, or into its own memory: what comes from another thread or process is
      // not read, and a posted one never gets here (PostedMessageFilter). Without a suggested
      // rectangle there is nothing to follow.
      if (InSendMessageEx(nullptr) != ISMEX_NOSEND || lparam == 0) {
        return 0;
      }
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplySystemTheme(window);
      return 0;
    default:
      return CurrentWin32Calls().def_window_proc(window, message, wparam, lparam);
  }
}

bool Win32Window::AfterCreate() { return true; }

void Win32Window::BeforeDestroy() {}

LRESULT CALLBACK Win32Window::ClassProcedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  // A window of this class made without an object (CreateWindowExW by class name) stays
  // unbound and gets default processing throughout, as do the messages sent before
  // WM_NCCREATE (WM_GETMINMAXINFO) and a WM_NCCREATE that is not the window's own creation.
  Win32Window* owner = win32::WindowBinding<Win32Window>::ForMessage(window, message, lparam);
  if (owner == nullptr) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  if (message == WM_NCCREATE) {
    TryEnableNonClientDpiScaling(window);
    owner->native_handle_ = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return owner->HandleMessage(window, message, wparam, lparam);
}

void Win32Window::ApplySystemTheme(HWND window) {
  DWORD light_theme = 0;
  DWORD size = sizeof(light_theme);
  if (RegGetValueW(HKEY_CURRENT_USER, win32::kThemeKey, win32::kLightThemeValue, RRF_RT_REG_DWORD,
                   nullptr, &light_theme, &size) != ERROR_SUCCESS) {
    // No readable DWORD: the window keeps whatever theme it has.
    return;
  }
  const BOOL dark_mode = light_theme == 0 ? TRUE : FALSE;
  std::ignore = CurrentWin32Calls().dwm_set_window_attribute(window, win32::kDarkModeAttribute,
                                                             &dark_mode, sizeof(dark_mode));
}

void Win32Window::TryEnableNonClientDpiScaling(HWND window) {
  // Looked up at run time: older systems do not have it, and then the non-client area simply
  // does not scale.
  const Win32Calls& calls = CurrentWin32Calls();
  const HMODULE user32 = calls.load_library("User32.dll");
  if (user32 == nullptr) {
    return;
  }
  using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
  if (FARPROC entry = calls.get_proc_address(user32, "EnableNonClientDpiScaling")) {
    // Through the generic function pointer type, which GCC's cast-function-type warning
    // accepts, to the function's real type.
    using GenericFunction = void (*)();
    std::ignore = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<GenericFunction>(entry))(window);
  }
  std::ignore = calls.free_library(user32);
}
