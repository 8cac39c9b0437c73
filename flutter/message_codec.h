#ifndef FLUTTER_MESSAGE_CODEC_H_
#define FLUTTER_MESSAGE_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace flutter {

// Turns whole messages into values of type T and back.
template <typename T>
class MessageCodec {
 public:
  virtual ~MessageCodec() = default;

  // The value of a message, or null when the message cannot be decoded.
  virtual std::unique_ptr<T> DecodeMessage(const uint8_t* message, size_t message_size) const = 0;

  std::unique_ptr<T> DecodeMessage(const std::vector<uint8_t>& message) const {
    return DecodeMessage(message.data(), message.size());
  }

  // The bytes of a message holding `message`.
  virtual std::unique_ptr<std::vector<uint8_t>> EncodeMessage(const T& message) const = 0;
};

}  // namespace flutter

#endif  // FLUTTER_MESSAGE_CODEC_H_
