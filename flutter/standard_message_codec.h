#ifndef FLUTTER_STANDARD_MESSAGE_CODEC_H_
#define FLUTTER_STANDARD_MESSAGE_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "flutter/decode_failure.h"
#include "flutter/encodable_value.h"
#include "flutter/message_codec.h"
#include "flutter/standard_codec_serializer.h"

namespace flutter {

// The standard message codec: a message is exactly one value written by a serializer; the
// empty message is null. Truncated input, unknown type bytes and trailing bytes make a
// message undecodable.
class StandardMessageCodec : public MessageCodec<EncodableValue> {
 public:
  // The codec over `serializer` (the plain standard serializer when null): one instance per
  // serializer, made on first use and kept until the process ends. The serializer must
  // outlive every use of the codec.
  static const StandardMessageCodec& GetInstance(
      const StandardCodecSerializer* serializer = nullptr);

  StandardMessageCodec(const StandardMessageCodec&) = delete;
  StandardMessageCodec& operator=(const StandardMessageCodec&) = delete;

  using MessageCodec<EncodableValue>::DecodeMessage;
  std::unique_ptr<EncodableValue> DecodeMessage(const uint8_t* message,
                                                size_t message_size) const override;
  // The same; when the message cannot be decoded, `error` (unless null) receives the reason
  // and byte position of the first failure. The channels report only that a message failed.
  std::unique_ptr<EncodableValue> DecodeMessage(const uint8_t* message, size_t message_size,
                                                DecodeError* error) const;
  std::unique_ptr<std::vector<uint8_t>> EncodeMessage(const EncodableValue& message) const override;

 private:
  explicit StandardMessageCodec(const StandardCodecSerializer* serializer)
      : serializer_(serializer) {}

  const StandardCodecSerializer* serializer_;
};

}  // namespace flutter

#endif  // FLUTTER_STANDARD_MESSAGE_CODEC_H_
