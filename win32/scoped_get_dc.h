#ifndef WIN32_SCOPED_GET_DC_H_
#define WIN32_SCOPED_GET_DC_H_

#include <windows.h>

namespace win32 {

// The device context of a window's client area (or of the screen for a null window), from
// GetDC, released with ReleaseDC when the scope ends. get() is null when GetDC failed.
class ScopedGetDC {
 public:
  explicit ScopedGetDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedGetDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  ScopedGetDC(const ScopedGetDC&) = delete;
  ScopedGetDC& operator=(const ScopedGetDC&) = delete;

  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace win32

#endif  // WIN32_SCOPED_GET_DC_H_
