#ifndef FLUTTER_STANDARD_CODEC_SERIALIZER_H_
#define FLUTTER_STANDARD_CODEC_SERIALIZER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "flutter/byte_stream_reader.h"
#include "flutter/byte_stream_writer.h"
#include "flutter/encodable_value.h"

namespace flutter {

// Reads and writes single values in the standard codec's byte format. Subclasses add
// custom type bytes (128 to 255) by overriding ReadValueOfType and WriteValue and passing
// everything else on to this class.
class StandardCodecSerializer {
 public:
  // Type bytes of the standard values; extensions write theirs with the same bytes.
  enum Type : uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kLargeInt = 5,
    kFloat64 = 6,
    kString = 7,
    kUInt8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
  };

  // Deepest nesting of lists, maps and custom values that ReadValue accepts.
  static constexpr size_t kMaxDepth = 256;

  StandardCodecSerializer() = default;
  virtual ~StandardCodecSerializer() = default;

  StandardCodecSerializer(const StandardCodecSerializer&) = delete;
  StandardCodecSerializer& operator=(const StandardCodecSerializer&) = delete;

  // The serializer without extensions, made on first use.
  static const StandardCodecSerializer& GetInstance();

  // Reads one value (type byte and body). On bad input the stream is marked failed, with the
  // reason and position of the first failure, and the result is meaningless.
  EncodableValue ReadValue(ByteStreamReader* stream) const;

  // Writes one value (type byte and body).
  virtual void WriteValue(const EncodableValue& value, ByteStreamWriter* stream) const;

 protected:
  // Reads the body of a value whose type byte was `type`. Unknown type bytes fail the
  // stream (DecodeFailure::kUnknownType); an extension that refuses a body of its own type
  // fails it with kRejectedByExtension. Nested values must be read through ReadValue, so that every
  // extension applies and the depth bound holds.
  virtual EncodableValue ReadValueOfType(uint8_t type, ByteStreamReader* stream) const;

  // Reads a size (one byte, or 254 plus two bytes, or 255 plus four bytes).
  static size_t ReadSize(ByteStreamReader* stream);
  // Writes a size in its shortest form.
  static void WriteSize(size_t size, ByteStreamWriter* stream);

 private:
  // Reads the body of a list, building its string entries in place.
  EncodableValue ReadList(ByteStreamReader* stream) const;
  // Reads a string body (size, then UTF-8 bytes) and gives the text where it lies in the
  // message; false when the message ends first (the stream is then failed).
  static bool ReadText(ByteStreamReader* stream, std::string_view* text);
};

}  // namespace flutter

#endif  // FLUTTER_STANDARD_CODEC_SERIALIZER_H_
