#ifndef EMBEDDING_SCREENSHOT_H_
#define EMBEDDING_SCREENSHOT_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace embedding {

// The pixels of a window's client area as the windowing system shows them, for tests that
// look at what a window shows. Empty when the window cannot be read.
class Screenshot {
 public:
  static Screenshot Take(HWND window);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  // The colour at (x, y) of the client area, as RGB() makes it.
  COLORREF Pixel(int x, int y) const;

  // Writes the picture as a PNG file (uncompressed, which every viewer reads); false when the
  // file cannot be written.
  bool SavePng(const std::wstring& path) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;  // 0x00RRGGBB, rows top to bottom
};

}  // namespace embedding

#endif  // EMBEDDING_SCREENSHOT_H_
