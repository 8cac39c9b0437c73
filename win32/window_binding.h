#ifndef WIN32_WINDOW_BINDING_H_
#define WIN32_WINDOW_BINDING_H_

#include <windows.h>

namespace win32 {

// Ties a window to the object that handles its messages, for the window procedure of a class
// whose windows are made with that object as their creation parameter (the last argument of
// CreateWindowExW). The object is stored with the window (GWLP_USERDATA) at WM_NCCREATE, the
// first message that carries the parameter, found again for every later message, and cleared
// at WM_NCDESTROY, the last one, so that nothing reaches the object after its window is gone.
template <typename Owner>
class WindowBinding {
 public:
  // The object `message` is for, binding or clearing as the message requires: at WM_NCCREATE
  // the creation parameter (null when the window was made without one, which leaves it
  // unbound), at WM_NCDESTROY the object still bound (the message reaches it; later lookups
  // find nothing), otherwise the bound object or null. Messages that come before WM_NCCREATE
  // (WM_GETMINMAXINFO) find nothing.
  static Owner* ForMessage(HWND window, UINT message, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* owner =
          static_cast<Owner*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
      if (owner != nullptr)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
      return owner;
    }
    Owner* owner = Lookup(window);
    if (message == WM_NCDESTROY && owner != nullptr) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return owner;
  }

  // The object bound to `window`, or null.
  static Owner* Lookup(HWND window) {
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
};

}  // namespace win32

#endif  // WIN32_WINDOW_BINDING_H_
