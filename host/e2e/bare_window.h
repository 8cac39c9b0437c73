#ifndef HOST_E2E_BARE_WINDOW_H_
#define HOST_E2E_BARE_WINDOW_H_

#include <windows.h>

namespace bare_window {

inline LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// What a yardstick's window has beyond the bare one.
struct Extras {
  // The class's icon (RegisterClassW derives the small icon from it).
  HICON icon = nullptr;
  // A child window filling the client area, focused before the window is shown: focusing it
  // activates the still hidden window and loads the input method, as a host that embeds its
  // content must.
  bool focused_child = false;
};

// The one window of the start-up benchmark's yardsticks, as the plain Win32 program template
// makes it, not yet shown: registers `class_name` and opens the window with `title`. Its class
// paints the client area in the system's window colour: a window that never draws a pixel
// would also never get the drawing surface (3 MB at this size) that every window showing
// something has, and would flatter the yardstick. Null when the window could not be made.
inline HWND Create(HINSTANCE instance, const wchar_t* class_name, const wchar_t* title,
                   HICON icon = nullptr) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = instance;
  window_class.hIcon = icon;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = class_name;
  RegisterClassW(&window_class);
  return CreateWindowExW(0, class_name, title, WS_OVERLAPPEDWINDOW, 10, 10, 1180, 700, nullptr,
                         nullptr, instance, nullptr);
}

// Runs the thread's message loop until the window is closed.
inline void RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Creates the window, shows it and runs the message loop until it is closed. Returns the exit
// code: 0 once the window is closed, 1 when it could not be made.
inline int Run(HINSTANCE instance, const wchar_t* class_name, const wchar_t* title,
               const Extras& extras = Extras()) {
  HWND window = Create(instance, class_name, title, extras.icon);
  if (window == nullptr) return 1;
  if (extras.focused_child) {
    RECT client{};
    GetClientRect(window, &client);
    HWND child = CreateWindowExW(0, class_name, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                 client.right, client.bottom, window, nullptr, instance, nullptr);
    if (child == nullptr) return 1;
    SetFocus(child);
  }
  ShowWindow(window, SW_SHOWNORMAL);
  RunMessageLoop();
  return 0;
}

}  // namespace bare_window

#endif  // HOST_E2E_BARE_WINDOW_H_
