#ifndef WIN32_WINDOW_BINDING_H_
#define WIN32_WINDOW_BINDING_H_

#include <windows.h>

namespace win32 {

// Ties a window to the object that handles its messages, for the window procedure of a class
// whose windows that object makes through Create. The object is stored with the window
// (GWLP_USERDATA) at the WM_NCCREATE of that creation, found again for every later message,
// and cleared at WM_NCDESTROY, the last one, so that nothing reaches the object after its
// window is gone. (A posted WM_NCDESTROY would clear it too: the host's PostedMessageFilter
// keeps those away from the windows of its thread.)
//
// A window is bound once, by its own creation: any program can send WM_NCCREATE to any
// window, and the system copies the creation structure across processes, so a WM_NCCREATE
// that is not the one of a creation this thread has begun for this object (a second one for a
// window already bound, one for a window made without an object, one whose creation
// parameter is anything else) binds nothing, and its parameters are not read.
template <typename Owner>
class WindowBinding {
 public:
  // CreateWindowExW with `owner` as the creation parameter, recorded for the calling thread
  // while the call runs so that the new window's WM_NCCREATE can be told from a forged one.
  static HWND Create(Owner* owner, DWORD ex_style, const wchar_t* class_name, const wchar_t* title,
                     DWORD style, int x, int y, int width, int height, HWND parent,
                     HINSTANCE instance) {
    Owner* const outer = creating_;  // a window made while another is being made
    creating_ = owner;
    const HWND window = CreateWindowExW(ex_style, class_name, title, style, x, y, width, height,
                                        parent, nullptr, instance, owner);
    creating_ = outer;
    return window;
  }

  // The object `message` is for, binding or clearing as the message requires: at the
  // WM_NCCREATE of a creation through Create the object that is creating the window (any
  // other WM_NCCREATE finds nothing and changes nothing), at WM_NCDESTROY the object still
  // bound (the message reaches it; later lookups find nothing), otherwise the bound object or
  // null. Messages that come before WM_NCCREATE (WM_GETMINMAXINFO) find nothing.
  static Owner* ForMessage(HWND window, UINT message, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      // Checked in this order so that the structure is read only while this thread is inside
      // its own CreateWindowExW and the window is still unbound.
      Owner* const creating = creating_;
      if (creating == nullptr || Lookup(window) != nullptr || lparam == 0) return nullptr;
      if (reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams != creating) {
        return nullptr;
      }
      // One window per creation: the record is used up, so no later WM_NCCREATE of the same
      // call binds the object a second time.
      creating_ = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
      return creating;
    }
    Owner* owner = Lookup(window);
    // The window's own WM_NCDESTROY comes from DestroyWindow on this thread; one that another
    // thread or process sends would leave a live window without its object, deaf to its own
    // WM_DESTROY later. (A real one that comes while this thread answers another thread's
    // message keeps the binding: nothing reaches a destroyed window anyway.)
    if (message == WM_NCDESTROY && owner != nullptr && InSendMessageEx(nullptr) == ISMEX_NOSEND) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    return owner;
  }

  // The object bound to `window`, or null.
  static Owner* Lookup(HWND window) {
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }

 private:
  // The object whose window this thread is creating, until its WM_NCCREATE binds it.
  static inline thread_local Owner* creating_ = nullptr;
};

}  // namespace win32

#endif  // WIN32_WINDOW_BINDING_H_
