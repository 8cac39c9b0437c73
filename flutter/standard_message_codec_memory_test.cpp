// How much memory decoding asks for, seen through a replaced global operator new: a forged
// size must not make the reader ask for more than the message could ever fill.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "flutter/standard_message_codec.h"

namespace {

std::atomic<bool> tracking{false};
std::atomic<size_t> largest_request{0};

}  // namespace

// GCC takes the free below for a mismatch with the new above; both are this file's own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(size_t size) {
  if (tracking && size > largest_request) largest_request = size;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace flutter {
namespace {

struct DecodeFootprint {
  bool decoded;
  size_t largest_allocation;
};

// Decodes `bytes` with the standard codec while recording the largest single allocation.
DecodeFootprint DecodeTracked(const std::vector<uint8_t>& bytes) {
  largest_request = 0;
  tracking = true;
  std::unique_ptr<EncodableValue> value = StandardMessageCodec::GetInstance().DecodeMessage(bytes);
  tracking = false;
  return {value != nullptr, largest_request.load()};
}

TEST(StandardMessageCodecMemoryTest, NestedListsClaimingTheWholeMessageReserveLittle) {
  // 200 nested lists, each claiming as many entries as there are bytes after its header, and
  // innermost one long string. Room reserved per claimed entry would come to the message
  // size times the size of a value, at every level.
  const size_t levels = 200;
  const size_t text = 16384;
  const size_t total = levels * 6 + 4 + text;
  std::vector<uint8_t> bytes;
  for (size_t level = 0; level < levels; ++level) {
    uint32_t claimed = static_cast<uint32_t>(total - bytes.size() - 6);
    bytes.insert(bytes.end(), {0x0c, 0xff});
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&claimed),
                 reinterpret_cast<uint8_t*>(&claimed) + 4);
  }
  bytes.insert(bytes.end(),
               {0x07, 0xfe, static_cast<uint8_t>(text), static_cast<uint8_t>(text >> 8)});
  bytes.resize(total, 'x');

  const DecodeFootprint footprint = DecodeTracked(bytes);
  EXPECT_FALSE(footprint.decoded);
  EXPECT_LT(footprint.largest_allocation, 2 * total);
}

TEST(StandardMessageCodecMemoryTest, ListClaimingTheWholeMessageReservesOnlyItsStrings) {
  // One list claiming as many entries as there are bytes after its header, holding 5000 real
  // strings before the message ends. Room grown by the claimed size rather than by the
  // strings found would come to several times the message.
  const size_t strings = 5000;
  const size_t text = 40;
  const size_t total = 6 + strings * (2 + text);
  std::vector<uint8_t> bytes = {0x0c, 0xff};
  const uint32_t claimed = static_cast<uint32_t>(total - 6);
  bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&claimed),
               reinterpret_cast<const uint8_t*>(&claimed) + 4);
  for (size_t i = 0; i < strings; ++i) {
    bytes.insert(bytes.end(), {0x07, static_cast<uint8_t>(text)});
    bytes.resize(bytes.size() + text, 'x');
  }

  const DecodeFootprint footprint = DecodeTracked(bytes);
  EXPECT_FALSE(footprint.decoded);
  EXPECT_LT(footprint.largest_allocation, 2 * total);
}

}  // namespace
}  // namespace flutter
