/*
 * Copies a window's client area into memory through GDI and can write it out as a PNG without a
 * compression library. Take fills the pixel array that Pixel and SavePng read. SavePng builds the
 * whole file in memory, wrapping the rows in a stored zlib stream and each chunk in its length and
 * checksum, before it opens the output.
 */
#include "embedding/screenshot.h"

#include <share.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "win32/scoped_get_dc.h"
#include "win32/scoped_select_object.h"
#include "win32/unique_file.h"
#include "win32/unique_ui_handles.h"

namespace embedding {

namespace {

// Bitwise CRC-32 as PNG requires it, low bit first, over the bytes from index `from` on.
uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t from) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void AppendBigEndian(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

// A PNG chunk: length, type, data and the CRC of type and data.
void AppendChunk(std::vector<uint8_t>* png, std::string_view type,
                 const std::vector<uint8_t>& data) {
  AppendBigEndian(png, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> checked(type.begin(), type.end());
  checked.insert(checked.end(), data.begin(), data.end());
  png->insert(png->end(), checked.begin(), checked.end());
  AppendBigEndian(png, Crc32(checked, 0));
}

// A zlib stream of stored (uncompressed) blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out{0x78, 0x01};
  size_t at = 0;
  // The body runs once even for empty data, since the stream needs a final block. A block's length
  // has 16 bits: 70000 bytes become a block of 65535 with flag 0 and one of 4465 with flag 1.
  do {
    const size_t size = std::min<size_t>(data.size() - at, 0xffff);
    out.push_back(at + size == data.size() ? 1 : 0);
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(static_cast<uint8_t>(size >> 8));
    // The length is followed by its ones' complement, both low byte first, unlike the checksum at
    // the end.
    out.push_back(static_cast<uint8_t>(~size));
    out.push_back(static_cast<uint8_t>(~size >> 8));
    out.insert(out.end(), data.begin() + at, data.begin() + at + size);
    at += size;
  } while (at < data.size());
  // Adler-32 of the uncompressed data: for the single byte 97, a and b both end as 98, giving
  // 0x00620062.
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  AppendBigEndian(&out, (b << 16) | a);
  return out;
}

}  // namespace

// The size and pixels are stored only after the copy has succeeded, so every early return hands
// back an empty screenshot.
Screenshot Screenshot::Take(HWND window) {
  Screenshot shot;
  RECT client{};
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return shot;
  const win32::ScopedGetDC window_dc(window);
  if (window_dc.get() == nullptr) return shot;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const win32::UniqueBitmap bitmap(
      CreateDIBSection(window_dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const win32::UniqueMemoryDc memory_dc(CreateCompatibleDC(window_dc.get()));
  if (!bitmap || !memory_dc || bits == nullptr) return shot;
  {
    const win32::ScopedSelectObject selected(memory_dc.get(), bitmap.get());
    if (!BitBlt(memory_dc.get(), 0, 0, client.right, client.bottom, window_dc.get(), 0, 0,
                SRCCOPY)) {
      return shot;
    }
  }
  // GDI may batch drawing calls, so the copy must be flushed before the bitmap's memory is read
  // directly.
  GdiFlush();
  shot.width_ = client.right;
  shot.height_ = client.bottom;
  const uint32_t* pixels = static_cast<const uint32_t*>(bits);
  shot.pixels_.assign(pixels, pixels + static_cast<size_t>(shot.width_) * shot.height_);
  // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared to give equal
  // colours equal values.
  for (uint32_t& pixel : shot.pixels_) pixel &= 0xffffff;
  return shot;
}

// The coordinates must lie within the width and height, as the index is not checked. A COLORREF
// keeps red in the low byte, so the stored 0x00112233 comes back as 0x00332211.
COLORREF Screenshot::Pixel(int x, int y) const {
  const uint32_t pixel = pixels_[static_cast<size_t>(y) * width_ + x];
  return RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

bool Screenshot::SavePng(const std::wstring& path) const {
  std::vector<uint8_t> header;
  AppendBigEndian(&header, static_cast<uint32_t>(width_));
  AppendBigEndian(&header, static_cast<uint32_t>(height_));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, no interlace
  std::vector<uint8_t> rows;
  // Each row takes one filter byte plus three bytes per pixel.
  rows.reserve(static_cast<size_t>(height_) * (1 + 3 * static_cast<size_t>(width_)));
  for (int y = 0; y < height_; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < width_; ++x) {
      const COLORREF colour = Pixel(x, y);
      rows.insert(rows.end(), {GetRValue(colour), GetGValue(colour), GetBValue(colour)});
    }
  }
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  AppendChunk(&png, "IHDR", header);
  AppendChunk(&png, "IDAT", StoredZlib(rows));
  AppendChunk(&png, "IEND", {});
  win32::UniqueFile file(_wfsopen(path.c_str(), L"wb", _SH_DENYWR));
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file.get()) == png.size();
  // Buffered bytes may reach the file only on closing, so both results count; close() comes first
  // so that it runs even after a short write.
  return file.close() && written;
}

}  // namespace embedding
