#ifndef FLUTTER_BYTE_STREAM_WRITER_H_
#define FLUTTER_BYTE_STREAM_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flutter {

// Appends one encoded message to a byte vector. Offsets, and so padding, count from the
// start of the vector, which is the start of the message.
class ByteStreamWriter {
 public:
  explicit ByteStreamWriter(std::vector<uint8_t>* buffer) : buffer_(buffer) {}

  ByteStreamWriter(const ByteStreamWriter&) = delete;
  ByteStreamWriter& operator=(const ByteStreamWriter&) = delete;

  void WriteByte(uint8_t byte) { buffer_->push_back(byte); }

  void WriteBytes(const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    buffer_->insert(buffer_->end(), bytes, bytes + length);
  }

  // Writes zero bytes up to the next multiple of `alignment`.
  void WriteAlignment(size_t alignment) {
    size_t remainder = buffer_->size() % alignment;
    if (remainder != 0) buffer_->resize(buffer_->size() + alignment - remainder, 0);
  }

  void WriteInt32(int32_t value) { WriteBytes(&value, sizeof value); }
  void WriteInt64(int64_t value) { WriteBytes(&value, sizeof value); }
  void WriteDouble(double value) { WriteBytes(&value, sizeof value); }

  size_t size() const { return buffer_->size(); }

 private:
  std::vector<uint8_t>* buffer_;
};

}  // namespace flutter

#endif  // FLUTTER_BYTE_STREAM_WRITER_H_
