#ifndef FLUTTER_BASIC_MESSAGE_CHANNEL_H_
#define FLUTTER_BASIC_MESSAGE_CHANNEL_H_

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flutter/binary_messenger.h"
#include "flutter/encodable_value.h"
#include "flutter/message_codec.h"

namespace flutter {

// Answers one message with a value.
template <typename T>
using MessageReply = std::function<void(const T& reply)>;

// Handles one decoded message; `reply` answers it, now or later on the same thread.
template <typename T>
using MessageHandler = std::function<void(const T& message, const MessageReply<T>& reply)>;

// A named channel whose messages and replies are single values of a codec.
template <typename T = EncodableValue>
class BasicMessageChannel {
 public:
  // The messenger and the codec must outlive the channel and every handler it installs.
  BasicMessageChannel(BinaryMessenger* messenger, const std::string& name,
                      const MessageCodec<T>* codec)
      : messenger_(messenger), name_(name), codec_(codec) {}

  const std::string& name() const { return name_; }

  // Sends a value; `reply`, when set, receives the raw reply bytes.
  void Send(const T& message, BinaryReply reply = nullptr) const {
    std::unique_ptr<std::vector<uint8_t>> bytes = codec_->EncodeMessage(message);
    messenger_->Send(name_, bytes->data(), bytes->size(), std::move(reply));
  }

  // Installs the channel's handler, replacing any earlier one; null removes it. A message
  // that cannot be decoded is reported on standard error and answered with an empty reply;
  // the handler is not called for it.
  void SetMessageHandler(const MessageHandler<T>& handler) const {
    if (!handler) {
      messenger_->SetMessageHandler(name_, nullptr);
      return;
    }
    const MessageCodec<T>* codec = codec_;
    messenger_->SetMessageHandler(
        name_, [handler, codec, name = name_](const uint8_t* message, size_t message_size,
                                              BinaryReply binary_reply) {
          std::unique_ptr<T> value = codec->DecodeMessage(message, message_size);
          if (!value) {
            std::fprintf(stderr, "Unable to decode message on channel %s\n", name.c_str());
            binary_reply(nullptr, 0);
            return;
          }
          // The reply takes the messenger's callback over rather than copying it.
          MessageReply<T> reply = [codec, send = std::move(binary_reply)](const T& reply_value) {
            std::unique_ptr<std::vector<uint8_t>> bytes = codec->EncodeMessage(reply_value);
            send(bytes->data(), bytes->size());
          };
          handler(*value, reply);
        });
  }

 private:
  BinaryMessenger* messenger_;
  std::string name_;
  const MessageCodec<T>* codec_;
};

}  // namespace flutter

#endif  // FLUTTER_BASIC_MESSAGE_CHANNEL_H_
