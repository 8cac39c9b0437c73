/*
 * Runs one decoded request through a handler body and sends its reply. Install wraps the body for
 * the messenger; for each message Run builds a RequestHandler, calls the body and turns a standard
 * exception into an error reply. Replies go through OnceReply, whose shared Answer lets the first
 * one through and drops later ones.
 */
#include "firebase_bridge/channel/request_handler.h"

#include <exception>
#include <utility>

#include "firebase_bridge/channel/reply_envelope.h"

namespace firebase_core_windows {

namespace {

constexpr char kAppNameNull[] = "app_name_arg unexpectedly null.";

}  // namespace

// The Answer is shared, so a reply that an operation keeps still works, and still counts, after
// Run has destroyed this object.
RequestHandler::RequestHandler(const flutter::EncodableValue& message,
                               const flutter::MessageReply<flutter::EncodableValue>& reply)
    : message_(message), answer_(std::make_shared<Answer>(Answer{reply})) {}

void RequestHandler::Run(const flutter::EncodableValue& message,
                         const flutter::MessageReply<flutter::EncodableValue>& reply,
                         const Body& body) {
  RequestHandler request(message, reply);
  try {
    body(request);
  } catch (const std::exception& exception) {
    // An operation that replied and then threw has answered already; a second answer would
    // be a duplicate response.
    request.Fail(exception.what());
  }
}

void RequestHandler::Install(flutter::BinaryMessenger* messenger, const char* channel,
                             const flutter::StandardMessageCodec& codec, Body body) {
  flutter::BasicMessageChannel<> basic_channel(messenger, channel, &codec);
  // An empty body, which AttachAll passes for a null API, means removal.
  if (!body) {
    basic_channel.SetMessageHandler(nullptr);
    return;
  }
  basic_channel.SetMessageHandler(
      [handler = std::move(body)](const flutter::EncodableValue& message,
                                  const flutter::MessageReply<flutter::EncodableValue>& reply) {
        Run(message, reply, handler);
      });
}

const std::string* RequestHandler::AppName() {
  const auto* arguments = std::get_if<flutter::EncodableList>(&message_);
  if (arguments == nullptr) {
    Fail(kBadVariantAccess);
    return nullptr;
  }
  if (arguments->empty()) {
    Fail(kInvalidVectorSubscript);
    return nullptr;
  }
  const flutter::EncodableValue& first = (*arguments)[0];
  if (first.IsNull()) {
    Fail(kAppNameNull);
    return nullptr;
  }
  return Get<std::string>(first);
}

const flutter::EncodableValue* RequestHandler::SecondArgument(const char* null_text) {
  // AppName must have succeeded first: it rejects a message that is no list, on which std::get
  // would throw.
  const auto& arguments = std::get<flutter::EncodableList>(message_);
  if (arguments.size() < 2) {
    Fail(kInvalidVectorSubscript);
    return nullptr;
  }
  const flutter::EncodableValue& second = arguments[1];
  if (second.IsNull()) {
    Fail(null_text);
    return nullptr;
  }
  return &second;
}

// Uses up the request's one answer, so the caller must return without calling the API.
void RequestHandler::Fail(const std::string& text) { Reply()(WrapError(text)); }

void RequestHandler::OnceReply::operator()(const flutter::EncodableValue& envelope) const {
  if (answer_->given) return;
  // Set before the call, so that a reply that throws or calls back in cannot lead to a second
  // answer.
  answer_->given = true;
  answer_->reply(envelope);
}

}  // namespace firebase_core_windows
