#ifndef HOST_WIN32_WINDOW_H_
#define HOST_WIN32_WINDOW_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "host/posted_message_filter.h"

// A position in logical pixels, 96 to the inch.
struct LogicalPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A size in logical pixels, 96 to the inch.
struct LogicalSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The base of the host's top-level window: owns the native window, scales its geometry to the
// DPI of its monitor, follows the user's light or dark theme, keeps one embedded child
// filling the client area and focused, and routes every message after WM_NCCREATE to
// HandleMessage. UI thread only.
class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Destroys an earlier native window of this object, then creates a hidden one with `title`
  // at `origin` and `size` (the outer rectangle, in logical pixels scaled to the monitor at
  // `origin`) and applies the theme. True when the window exists and AfterCreate succeeded;
  // when AfterCreate fails the hidden window stays until the next TearDown.
  bool Open(const std::wstring& title, LogicalPoint origin, LogicalSize size);

  // Runs BeforeDestroy, destroys the native window if there is one (whose WM_DESTROY runs
  // BeforeDestroy again), and unregisters the window class when no window object is left.
  void TearDown();

  // Shows the window normally; true when it was visible before.
  bool Reveal();

  // Whether destroying the native window posts the quit message (exit code 0).
  void SetQuitWhenClosed(bool quit_when_closed);

  // Makes `content` a child of the window, sized to the client area and focused.
  void EmbedChild(HWND content);

  RECT ClientBounds();

  HWND NativeHandle() const { return native_handle_; }

  // The window object bound to `window`, or null.
  static Win32Window* OwnerOf(HWND window);

  // `value` times `scale`, truncated toward zero.
  static int32_t ScaleLogical(int32_t value, double scale);

 protected:
  // Handles a message of the window after WM_NCCREATE; the base answers WM_DESTROY, WM_SIZE,
  // WM_ACTIVATE, WM_DPICHANGED and WM_DWMCOLORIZATIONCOLORCHANGED and passes the rest on to
  // default processing. The window follows only the DPI change that the system sends it from
  // its own thread: a WM_DPICHANGED from another thread or process, or a posted one, changes
  // nothing.
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

  // Runs once the native window exists (hidden); false makes Open fail.
  virtual bool AfterCreate();

  // Runs at every TearDown (also one without a native window, as every Open starts with) and
  // at the window's WM_DESTROY however the window ends, so often more than once for one
  // window: it must be safe to repeat. From TearDown the window and its child still exist. From
  // the base destructor only the base's own runs, so a derived class also ends what it holds
  // in its own destructor.
  virtual void BeforeDestroy();

 private:
  static LRESULT CALLBACK ClassProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // What TearDown does after BeforeDestroy: destroys the native window, if there is one, and
  // unregisters the window class when no window object is left.
  void DestroyNativeWindow();
  static void ApplySystemTheme(HWND window);
  static void TryEnableNonClientDpiScaling(HWND window);

  bool quit_when_closed_ = false;
  HWND native_handle_ = nullptr;
  HWND child_handle_ = nullptr;
  // Keeps forged, posted DPI changes away from the windows of the thread.
  PostedMessageFilter posted_message_filter_;
};

#endif  // HOST_WIN32_WINDOW_H_
