#ifndef FLUTTER_RECORDING_MESSENGER_H_
#define FLUTTER_RECORDING_MESSENGER_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flutter/binary_messenger.h"

namespace flutter {

// A messenger for tests: delivers bytes to a channel's handler the way the embedding does
// (a channel without a handler gets the empty reply), and records every reply, every
// handler change and every message sent the other way. Single-threaded, like the UI thread.
class RecordingMessenger : public BinaryMessenger {
 public:
  // One message delivered to the host and what it was answered with.
  struct Delivery {
    std::string channel;
    std::vector<uint8_t> message;
    // Every reply given for the message, in order (an empty reply is an empty vector).
    std::vector<std::vector<uint8_t>> replies;
  };

  // One message the host sent to the other side.
  struct SentMessage {
    std::string channel;
    std::vector<uint8_t> message;
    BinaryReply reply;  // as given to Send; never called by the messenger
  };

  RecordingMessenger() = default;
  RecordingMessenger(const RecordingMessenger&) = delete;
  RecordingMessenger& operator=(const RecordingMessenger&) = delete;

  void Send(const std::string& channel, const uint8_t* message, size_t message_size,
            BinaryReply reply = nullptr) const override;
  void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

  // Hands `message` to the channel's handler and returns the delivery's number. Replies given
  // later, after the handler returned, are recorded against the same delivery.
  size_t Deliver(const std::string& channel, const std::vector<uint8_t>& message);

  // Delivers `message` and returns the replies given before the handler returned.
  std::vector<std::vector<uint8_t>> Exchange(const std::string& channel,
                                             const std::vector<uint8_t>& message);

  const Delivery& delivery(size_t number) const { return *deliveries_.at(number); }
  size_t delivery_count() const { return deliveries_.size(); }

  // The deliveries that were not answered exactly once, by number.
  std::vector<size_t> DeliveriesNotAnsweredOnce() const;

  bool HasHandler(const std::string& channel) const { return handlers_.count(channel) != 0; }

  // Every SetMessageHandler call in order: the channel, and whether a handler was installed
  // (true) or removed (false).
  const std::vector<std::pair<std::string, bool>>& handler_changes() const {
    return handler_changes_;
  }

  const std::vector<SentMessage>& sent() const { return sent_; }

 private:
  std::map<std::string, BinaryMessageHandler> handlers_;
  std::vector<std::pair<std::string, bool>> handler_changes_;
  // Stable addresses: a late reply callback still finds its delivery after others are added.
  std::vector<std::unique_ptr<Delivery>> deliveries_;
  mutable std::vector<SentMessage> sent_;
};

}  // namespace flutter

#endif  // FLUTTER_RECORDING_MESSENGER_H_
