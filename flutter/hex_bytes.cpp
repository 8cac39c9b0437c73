/*
 * Converts between byte vectors and hex text, and builds message bytes by joining parts or
 * encoding a string.
 */
#include "flutter/hex_bytes.h"

#include <cstdio>
#include <cstdlib>

namespace flutter {

namespace {

// Gives 0 to 15, so 'c' and 'C' both give 12; anything else aborts, so the caller needs no error
// check.
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  std::fprintf(stderr, "not a hex digit: '%c'\n", c);
  std::abort();
}

}  // namespace

std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  // The first digit of an unfinished pair, or -1 between pairs. For "0c" it holds 0, then 0 * 16 +
  // 12 gives 12. Skipped spaces leave it alone, so "0 c" reads the same.
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == '\n') continue;
    int digit = Digit(c);
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  // A digit still waiting here has no partner.
  if (high >= 0) {
    std::fprintf(stderr, "odd number of hex digits\n");
    std::abort();
  }
  return bytes;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) hex += ' ';
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

std::vector<uint8_t> StringValue(std::string_view text) {
  std::vector<uint8_t> bytes = {7};
  size_t size = text.size();
  // Lead bytes 254 and 255 announce a wider size, so one byte holds at most 253. Wider sizes go
  // low byte first: 300 becomes 254, 44, 1.
  if (size < 254) {
    bytes.push_back(static_cast<uint8_t>(size));
  } else if (size <= 0xFFFF) {
    bytes.insert(bytes.end(), {254, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)});
  } else {
    bytes.insert(bytes.end(), {255, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)});
  }
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

}  // namespace flutter
