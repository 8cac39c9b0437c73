#ifndef FIREBASE_BRIDGE_CHANNEL_REQUEST_HANDLER_H_
#define FIREBASE_BRIDGE_CHANNEL_REQUEST_HANDLER_H_

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "flutter/basic_message_channel.h"
#include "flutter/binary_messenger.h"
#include "flutter/encodable_value.h"
#include "flutter/standard_message_codec.h"

namespace firebase_core_windows {

// The pieces every Firebase core channel handler shares: the checks of the request's
// arguments, in the order the Dart side's client expects their error texts, and a reply
// that knows whether it has been given.
class RequestHandler {
 public:
  // Answers `message` through `reply`, once. `handle` checks the arguments and calls the
  // operation; a standard exception escaping from it is answered with [its text, "Error",
  // null] unless the operation has already replied.
  using Body = std::function<void(RequestHandler& request)>;
  static void Run(const flutter::EncodableValue& message,
                  const flutter::MessageReply<flutter::EncodableValue>& reply, const Body& body);

  // Installs on `channel` of `messenger` a handler that decodes each message with `codec` and
  // answers it through Run with `body`; an empty `body` removes the channel's handler.
  static void Install(flutter::BinaryMessenger* messenger, const char* channel,
                      const flutter::StandardMessageCodec& codec, Body body);

  const flutter::EncodableValue& message() const { return message_; }

  // The request list and its entry 0 as the app name. On a failed check answers the error
  // envelope and returns null.
  const std::string* AppName();

  // Entry 1 of the request list, never null. On a failed check answers the error envelope,
  // with `null_text` when the entry is null, and returns null. Call only after AppName.
  const flutter::EncodableValue* SecondArgument(const char* null_text);

  // `value` as a T; on another alternative answers "bad variant access" and returns null.
  template <typename T>
  const T* Get(const flutter::EncodableValue& value) {
    const T* held = std::get_if<T>(&value);
    if (held == nullptr) Fail(kBadVariantAccess);
    return held;
  }

  // Answers with [text, "Error", null].
  void Fail(const std::string& text);

  // The texts the Dart side knows from the checks of its generated host code. They are spelt
  // out rather than taken from the standard library's exceptions, whose texts differ between
  // libraries.
  static constexpr char kBadVariantAccess[] = "bad variant access";
  static constexpr char kInvalidVectorSubscript[] = "invalid vector subscript";
  static constexpr char kBadAnyCast[] = "Bad any_cast";

  // What every reply of one request shares: the channel's reply and whether it was given.
  struct Answer {
    flutter::MessageReply<flutter::EncodableValue> reply;
    bool given = false;
  };

  // A reply for the operation, which may outlive the handler: sends `envelope` unless a reply
  // was sent. It holds nothing but the shared answer, so an operation's result function that
  // captures it is one allocation.
  class OnceReply {
   public:
    explicit OnceReply(std::shared_ptr<Answer> answer) : answer_(std::move(answer)) {}
    void operator()(const flutter::EncodableValue& envelope) const;

   private:
    std::shared_ptr<Answer> answer_;
  };

  // The reply for the operation.
  OnceReply Reply() const { return OnceReply(answer_); }

 private:
  RequestHandler(const flutter::EncodableValue& message,
                 const flutter::MessageReply<flutter::EncodableValue>& reply);

  const flutter::EncodableValue& message_;
  // Shared with every reply handed to the operation.
  std::shared_ptr<Answer> answer_;
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_REQUEST_HANDLER_H_
