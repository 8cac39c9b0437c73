// How much memory decoding asks for, seen through a replaced global operator new: a forged
// size must not make the reader ask for more than the message could ever fill.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "flutter/standard_message_codec.h"

namespace {

std::atomic<bool> tracking{false};
std::atomic<size_t> largest_request{0};

void* Allocate(size_t size) noexcept {
  if (tracking && size > largest_request) largest_request = size;
  return std::malloc(size == 0 ? 1 : size);
}

// An aligned block is carved out of a larger plain one, whose address is kept just before it.
void* AllocateAligned(size_t size, std::align_val_t alignment) noexcept {
  const size_t align = static_cast<size_t>(alignment);
  if (size > SIZE_MAX - align - sizeof(void*)) return nullptr;
  if (tracking && size > largest_request) largest_request = size;
  void* plain = std::malloc(size + align + sizeof(void*));
  if (plain == nullptr) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(plain) + sizeof(void*);
  void** aligned = reinterpret_cast<void**>((start + align - 1) & ~(uintptr_t{align} - 1));
  aligned[-1] = plain;
  return aligned;
}

void FreeAligned(void* block) noexcept {
  if (block != nullptr) std::free(static_cast<void**>(block)[-1]);
}

}  // namespace

// GCC takes the frees below for a mismatch with the news above; both are this file's own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Every form of the global allocation and deallocation functions, so that whichever form the
// codec or the test framework calls, this file allocates the block and frees it: a form left
// out would come from the library (or a sanitizer) and meet one of these across a mismatch.
void* operator new(size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(size_t size, std::align_val_t alignment) {
  if (void* block = AllocateAligned(size, alignment)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAligned(block);
}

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
