#ifndef FLUTTER_HEX_BYTES_H_
#define FLUTTER_HEX_BYTES_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace flutter {

// Test helpers for byte vectors written and shown as hex.

// "0c 01 00" (spaces optional, any case) as bytes; a malformed digit aborts the test program.
std::vector<uint8_t> FromHex(std::string_view hex);

// Bytes as lower-case hex pairs separated by spaces, so failures show readable messages.
std::string ToHex(const std::vector<uint8_t>& bytes);

// The parts one after another.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);

// A standard string value: type byte 7, its size in the shortest form, the bytes.
std::vector<uint8_t> StringValue(std::string_view text);

}  // namespace flutter

#endif  // FLUTTER_HEX_BYTES_H_
