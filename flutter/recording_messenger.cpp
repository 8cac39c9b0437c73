#include "flutter/recording_messenger.h"

#include <algorithm>
#include <utility>

namespace flutter {

void RecordingMessenger::Send(const std::string& channel, const uint8_t* message,
                              size_t message_size, BinaryReply reply) const {
  sent_.push_back({channel, std::vector<uint8_t>(message, message + message_size), reply});
}

void RecordingMessenger::SetMessageHandler(const std::string& channel,
                                           BinaryMessageHandler handler) {
  handler_changes_.emplace_back(channel, static_cast<bool>(handler));
  if (handler) {
    handlers_[channel] = std::move(handler);
  } else {
    handlers_.erase(channel);
  }
}

size_t RecordingMessenger::Deliver(const std::string& channel,
                                   const std::vector<uint8_t>& message) {
  deliveries_.push_back(std::make_unique<Delivery>(Delivery{channel, message, {}}));
  size_t number = deliveries_.size() - 1;
  Delivery* delivery = deliveries_.back().get();
  BinaryReply reply = [delivery](const uint8_t* bytes, size_t size) {
    delivery->replies.emplace_back(bytes, bytes + size);
  };
  auto found = handlers_.find(channel);
  if (found == handlers_.end()) {
    reply(nullptr, 0);
    return number;
  }
  // A copy, so that a handler that replaces itself keeps running safely.
  BinaryMessageHandler handler = found->second;
  // The handler gets its own copy of the bytes, exactly as long as the message, so that a
  // read past the end shows up under the address sanitizer.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[message.size()]);
  std::copy(message.begin(), message.end(), bytes.get());
  handler(message.empty() ? nullptr : bytes.get(), message.size(), reply);
  return number;
}

std::vector<std::vector<uint8_t>> RecordingMessenger::Exchange(
    const std::string& channel, const std::vector<uint8_t>& message) {
  return delivery(Deliver(channel, message)).replies;
}

std::vector<size_t> RecordingMessenger::DeliveriesNotAnsweredOnce() const {
  std::vector<size_t> numbers;
  for (size_t i = 0; i < deliveries_.size(); ++i) {
    if (deliveries_[i]->replies.size() != 1) numbers.push_back(i);
  }
  return numbers;
}

}  // namespace flutter
