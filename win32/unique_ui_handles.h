#ifndef WIN32_UNIQUE_UI_HANDLES_H_
#define WIN32_UNIQUE_UI_HANDLES_H_

#include <windows.h>

#include "win32/unique_any.h"

namespace win32 {

struct WindowTraits {
  using Type = HWND;
  static Type Invalid() { return nullptr; }
  static bool Close(Type window) { return DestroyWindow(window) != 0; }
};

template <typename T>
struct GdiObjectTraits {
  using Type = T;
  static Type Invalid() { return nullptr; }
  static bool Close(Type object) { return DeleteObject(object) != 0; }
};

struct HookTraits {
  using Type = HHOOK;
  static Type Invalid() { return nullptr; }
  static bool Close(Type hook) { return UnhookWindowsHookEx(hook) != 0; }
};

struct MemoryDcTraits {
  using Type = HDC;
  static Type Invalid() { return nullptr; }
  static bool Close(Type dc) { return DeleteDC(dc) != 0; }
};

// A window this code made and destroys, unless something destroyed it first.
using UniqueWindow = UniqueAny<WindowTraits>;
// GDI objects of CreateFontIndirectW and CreateCompatibleBitmap. An object must not be
// selected into a device context when its owner ends.
using UniqueFont = UniqueAny<GdiObjectTraits<HFONT>>;
using UniqueBitmap = UniqueAny<GdiObjectTraits<HBITMAP>>;
// A device context of CreateCompatibleDC (a window's own comes with ScopedGetDC).
using UniqueMemoryDc = UniqueAny<MemoryDcTraits>;
// A hook of SetWindowsHookExW, removed when its owner ends.
using UniqueHook = UniqueAny<HookTraits>;

}  // namespace win32

#endif  // WIN32_UNIQUE_UI_HANDLES_H_
