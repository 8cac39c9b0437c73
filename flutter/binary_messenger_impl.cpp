/*
 * Connects the embedding's C callbacks to std::function handlers and replies. Incoming messages
 * reach ForwardMessage with a pointer to the channel's entry in handlers_, and it wraps the
 * response handle in a reply that the handler may keep. Outgoing messages that want an answer
 * carry a heap-allocated BinaryReply as user data, which ForwardReply takes back and runs. The
 * messenger object and each pending reply hold their own counted references, so either may go
 * first.
 */
#include "flutter/binary_messenger_impl.h"

#include <memory>
#include <tuple>

namespace flutter {

namespace {

// One counted reference to a messenger, for as long as an answer may still be given.
class MessengerReference {
 public:
  explicit MessengerReference(FlutterDesktopMessengerRef messenger)
      : messenger_(FlutterDesktopMessengerAddRef(messenger)) {}
  ~MessengerReference() { FlutterDesktopMessengerRelease(messenger_); }
  MessengerReference(const MessengerReference&) = delete;
  MessengerReference& operator=(const MessengerReference&) = delete;

  FlutterDesktopMessengerRef get() const { return messenger_; }

 private:
  FlutterDesktopMessengerRef messenger_;
};

// Holds the embedding's messenger locked for one scope.
class MessengerLock {
 public:
  explicit MessengerLock(FlutterDesktopMessengerRef messenger)
      : messenger_(FlutterDesktopMessengerLock(messenger)) {}
  ~MessengerLock() { FlutterDesktopMessengerUnlock(messenger_); }
  MessengerLock(const MessengerLock&) = delete;
  MessengerLock& operator=(const MessengerLock&) = delete;

 private:
  FlutterDesktopMessengerRef messenger_;
};

void ForwardMessage(FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message,
                    void* user_data) {
  auto* handler = static_cast<BinaryMessageHandler*>(user_data);
  // Shared because std::function needs a copyable callable and the reference itself can't be
  // copied: however often the handler copies the reply, one count is held, and it is released with
  // the last copy.
  auto reference = std::make_shared<MessengerReference>(messenger);
  const FlutterDesktopMessageResponseHandle* response_handle = message->response_handle;
  // The answer may come later and from another thread: it is given under the lock and only
  // while the engine runs. A second answer reaches the embedding, which refuses it.
  BinaryReply reply = [reference, response_handle](const uint8_t* data, size_t size) {
    // Taken before the availability check and held through the send, so the engine can't shut down
    // between the two.
    MessengerLock lock(reference->get());
    if (!FlutterDesktopMessengerIsAvailable(reference->get())) return;
    FlutterDesktopMessengerSendResponse(reference->get(), response_handle, data, size);
  };
  (*handler)(message->message, message->message_size, std::move(reply));
}

// Takes ownership of the reply that Send released, so it may run only once for each message; the
// reply is freed when this returns.
void ForwardReply(const uint8_t* data, size_t data_size, void* user_data) {
  std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply*>(user_data));
  (*reply)(data, data_size);
}

}  // namespace

BinaryMessengerImpl::BinaryMessengerImpl(FlutterDesktopMessengerRef messenger)
    : messenger_(FlutterDesktopMessengerAddRef(messenger)) {}

BinaryMessengerImpl::~BinaryMessengerImpl() {
  // Once the engine has ended there is nothing to unregister from. While it runs, the callbacks
  // must go before handlers_ is destroyed, since each one points at an entry.
  if (FlutterDesktopMessengerIsAvailable(messenger_)) {
    for (const auto& entry : handlers_) {
      FlutterDesktopMessengerSetCallback(messenger_, entry.first.c_str(), nullptr, nullptr);
    }
  }
  // Comes last, because the calls above still need the messenger.
  FlutterDesktopMessengerRelease(messenger_);
}

void BinaryMessengerImpl::Send(const std::string& channel, const uint8_t* message,
                               size_t message_size, BinaryReply reply) const {
  if (!reply) {
    FlutterDesktopMessengerSend(messenger_, channel.c_str(), message, message_size, nullptr,
                                nullptr);
    return;
  }
  auto owned_reply = std::make_unique<BinaryReply>(std::move(reply));
  // Ownership passes only on success. If the send fails, owned_reply still holds the reply and
  // destroys it without calling it.
  if (FlutterDesktopMessengerSend(messenger_, channel.c_str(), message, message_size, ForwardReply,
                                  owned_reply.get())) {
    // The embedding calls ForwardReply once, which frees it.
    std::ignore = owned_reply.release();
  }
}

void BinaryMessengerImpl::SetMessageHandler(const std::string& channel,
                                            BinaryMessageHandler handler) {
  if (!handler) {
    // Unregistered before the erase, so the embedding never holds a pointer to a freed entry.
    FlutterDesktopMessengerSetCallback(messenger_, channel.c_str(), nullptr, nullptr);
    handlers_.erase(channel);
    return;
  }
  // The address of a std::map entry stays the same while other channels come and go, which is what
  // allows the embedding to keep it. Replacing a handler reuses the entry and its address.
  BinaryMessageHandler& stored = handlers_[channel];
  stored = std::move(handler);
  FlutterDesktopMessengerSetCallback(messenger_, channel.c_str(), ForwardMessage, &stored);
}

}  // namespace flutter
