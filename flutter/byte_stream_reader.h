#ifndef FLUTTER_BYTE_STREAM_READER_H_
#define FLUTTER_BYTE_STREAM_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "flutter/decode_failure.h"

namespace flutter {

// Reads one encoded message, never past its end. The first read that would run past the end
// (or an explicit Fail) marks the reader failed and keeps why and where; from then on every
// read gives zeros and consumes nothing, so a caller may check failed() once after a group of
// reads.
class ByteStreamReader {
 public:
  ByteStreamReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  ByteStreamReader(const ByteStreamReader&) = delete;
  ByteStreamReader& operator=(const ByteStreamReader&) = delete;

  uint8_t ReadByte() {
    uint8_t byte = 0;
    ReadBytes(&byte, 1);
    return byte;
  }

  // Copies `length` bytes out, or fails and fills `buffer` with zeros.
  void ReadBytes(void* buffer, size_t length) {
    if (!Has(length)) {
      Fail(DecodeFailure::kTruncated);
      std::memset(buffer, 0, length);
      return;
    }
    if (length != 0) std::memcpy(buffer, data_ + position_, length);
    position_ += length;
  }

  // The next byte without passing it; zero at the end of the message or once failed.
  uint8_t PeekByte() const { return Has(1) ? data_[position_] : 0; }

  // The next `length` bytes where they lie in the message, passed over; or null when fewer
  // are left, which fails the reader for `reason`. Lets a reader copy a body straight into its
  // value.
  const uint8_t* ReadInPlace(size_t length, DecodeFailure reason) {
    if (!Has(length)) {
      Fail(reason);
      return nullptr;
    }
    const uint8_t* bytes = data_ + position_;
    position_ += length;
    return bytes;
  }

  // Skips the padding that brings the position to a multiple of `alignment`.
  void ReadAlignment(size_t alignment) {
    size_t remainder = position_ % alignment;
    if (remainder != 0) Skip(alignment - remainder);
  }

  void Skip(size_t length) {
    if (!Has(length)) {
      Fail(DecodeFailure::kTruncated);
      return;
    }
    position_ += length;
  }

  int32_t ReadInt32() {
    int32_t value = 0;
    ReadBytes(&value, sizeof value);
    return value;
  }
  int64_t ReadInt64() {
    int64_t value = 0;
    ReadBytes(&value, sizeof value);
    return value;
  }
  double ReadDouble() {
    double value = 0;
    ReadBytes(&value, sizeof value);
    return value;
  }

  // Where the next unread byte lies. With remaining(), lets a reader look ahead over several
  // bytes at once and then pass them with Skip.
  const uint8_t* next() const { return data_ + position_; }

  // True when `length` more bytes lie inside the message.
  bool Has(size_t length) const { return !failed_ && length <= size_ - position_; }

  size_t position() const { return position_; }
  size_t remaining() const { return failed_ ? 0 : size_ - position_; }
  bool failed() const { return failed_; }
  // Marks the message undecodable for `reason`, found at `position`. Only the first failure
  // is kept: what follows it is read from zeros and says nothing about the message.
  void Fail(DecodeFailure reason, size_t position) {
    if (failed_) return;
    failed_ = true;
    error_ = {reason, position};
  }
  // The same, found at the current position.
  void Fail(DecodeFailure reason) { Fail(reason, position_); }
  // The first failure; kNone while the reader has not failed.
  const DecodeError& error() const { return error_; }

  // Nesting depth of the value being read, kept here so that every serializer in the chain
  // shares one bound.
  size_t depth() const { return depth_; }
  void set_depth(size_t depth) { depth_ = depth; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  size_t depth_ = 0;
  bool failed_ = false;
  DecodeError error_;
};

}  // namespace flutter

#endif  // FLUTTER_BYTE_STREAM_READER_H_
