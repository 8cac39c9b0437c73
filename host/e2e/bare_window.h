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

// The one window of the start-up benchmark's yardsticks, as the plain Win32 program template
// makes it: registers `class_name`, opens the window with `title`, shows it and runs the
// message loop until it is closed. Its class paints the client area in the system's window
// colour: a window that never draws a pixel would also never get the drawing surface (3 MB at
// this size) that every window showing something has, and would flatter the yardstick.
// Returns the exit code: 0 once the window is closed, 1 when it could not be made.
inline int Run(HINSTANCE instance, const wchar_t* class_name, const wchar_t* title) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = class_name;
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, class_name, title, WS_OVERLAPPEDWINDOW, 10, 10, 1180, 700,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace bare_window

#endif  // HOST_E2E_BARE_WINDOW_H_
