#include "flutter/standard_message_codec.h"

#include <map>
#include <mutex>

namespace flutter {

const StandardMessageCodec& StandardMessageCodec::GetInstance(
    const StandardCodecSerializer* serializer) {
  if (serializer == nullptr) serializer = &StandardCodecSerializer::GetInstance();
  // Codecs live until the process ends, so references handed out stay valid; the map is
  // never destroyed for the same reason (channels may still decode during static teardown).
  static std::mutex* lock = new std::mutex();
  static auto* codecs =  // guarded by lock
      new std::map<const StandardCodecSerializer*, StandardMessageCodec*>();
  std::lock_guard<std::mutex> guard(*lock);
  StandardMessageCodec*& codec = (*codecs)[serializer];
  if (codec == nullptr) codec = new StandardMessageCodec(serializer);
  return *codec;
}

std::unique_ptr<EncodableValue> StandardMessageCodec::DecodeMessage(const uint8_t* message,
                                                                    size_t message_size) const {
  return DecodeMessage(message, message_size, nullptr);
}

std::unique_ptr<EncodableValue> StandardMessageCodec::DecodeMessage(const uint8_t* message,
                                                                    size_t message_size,
                                                                    DecodeError* error) const {
  if (message_size == 0) return std::make_unique<EncodableValue>();
  ByteStreamReader stream(message, message_size);
  auto value = std::make_unique<EncodableValue>(serializer_->ReadValue(&stream));
  // A message is exactly one value: anything left over means it was not written by a
  // standard writer, and guessing at its meaning is worse than refusing it.
  if (!stream.failed() && stream.remaining() != 0) stream.Fail(DecodeFailure::kTrailingBytes);
  if (stream.failed()) {
    if (error != nullptr) *error = stream.error();
    return nullptr;
  }
  return value;
}

std::unique_ptr<std::vector<uint8_t>> StandardMessageCodec::EncodeMessage(
    const EncodableValue& message) const {
  auto bytes = std::make_unique<std::vector<uint8_t>>();
  ByteStreamWriter stream(bytes.get());
  serializer_->WriteValue(message, &stream);
  return bytes;
}

}  // namespace flutter
