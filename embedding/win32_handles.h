/*
 * Ties windows, fonts, bitmaps and memory device contexts to owning smart pointers, each released
 * by the call its kind needs.
 */
#ifndef EMBEDDING_WIN32_HANDLES_H_
#define EMBEDDING_WIN32_HANDLES_H_

#include <windows.h>

#include <memory>
#include <type_traits>

namespace embedding {

// DestroyWindow works only on the thread that created the window, so the owner must go away there.
struct WindowDestroyer {
  void operator()(HWND window) const { DestroyWindow(window); }
};
struct GdiObjectDeleter {
  void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
// For contexts from CreateCompatibleDC; one from GetDC goes back through ReleaseDC instead.
struct MemoryDcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};

using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using UniqueMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

}  // namespace embedding

#endif  // EMBEDDING_WIN32_HANDLES_H_
