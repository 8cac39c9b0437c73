#ifndef WIN32_SCOPED_SELECT_OBJECT_H_
#define WIN32_SCOPED_SELECT_OBJECT_H_

#include <windows.h>

namespace win32 {

// Selects a GDI object into a device context and puts back the one it replaced when the
// scope ends, so that the object can be deleted afterwards and the context is as it was. A
// failed selection leaves nothing to put back.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelectObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace win32

#endif  // WIN32_SCOPED_SELECT_OBJECT_H_
