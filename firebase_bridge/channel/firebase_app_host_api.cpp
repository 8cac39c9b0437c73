#include "firebase_bridge/channel/firebase_app_host_api.h"

#include "firebase_bridge/channel/firebase_core_host_api.h"
#include "firebase_bridge/channel/reply_envelope.h"
#include "firebase_bridge/channel/request_handler.h"
#include "flutter/basic_message_channel.h"

namespace firebase_core_windows {

const char FirebaseAppHostApi::kSetAutomaticDataCollectionEnabledChannel[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi."
    "setAutomaticDataCollectionEnabled";
const char FirebaseAppHostApi::kSetAutomaticResourceManagementEnabledChannel[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi."
    "setAutomaticResourceManagementEnabled";
const char FirebaseAppHostApi::kDeleteChannel[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.delete";

namespace {

using Setter = void (FirebaseAppHostApi::*)(const std::string&, bool,
                                            std::function<void(std::optional<FlutterError>)>);

// [null] for success, the error's envelope otherwise.
std::function<void(std::optional<FlutterError>)> ErrorReply(RequestHandler& request) {
  return [reply = request.Reply()](std::optional<FlutterError> error) {
    reply(error ? WrapError(*error) : WrapValue());
  };
}

void SetFlag(FirebaseAppHostApi* api, Setter setter, RequestHandler& request) {
  const std::string* app_name = request.AppName();
  if (app_name == nullptr) return;
  const flutter::EncodableValue* second = request.SecondArgument("enabled_arg unexpectedly null.");
  if (second == nullptr) return;
  const bool* enabled = request.Get<bool>(*second);
  if (enabled == nullptr) return;
  (api->*setter)(*app_name, *enabled, ErrorReply(request));
}

}  // namespace

void FirebaseAppHostApi::AttachToMessenger(flutter::BinaryMessenger* messenger,
                                           FirebaseAppHostApi* api) {
  using flutter::EncodableValue;
  using flutter::MessageReply;
  const flutter::StandardMessageCodec* codec = &FirebaseCoreHostApi::GetCodec();
  flutter::BasicMessageChannel<> data_collection(messenger,
                                                 kSetAutomaticDataCollectionEnabledChannel, codec);
  flutter::BasicMessageChannel<> resource_management(
      messenger, kSetAutomaticResourceManagementEnabledChannel, codec);
  flutter::BasicMessageChannel<> delete_app(messenger, kDeleteChannel, codec);
  if (api == nullptr) {
    data_collection.SetMessageHandler(nullptr);
    resource_management.SetMessageHandler(nullptr);
    delete_app.SetMessageHandler(nullptr);
    return;
  }
  data_collection.SetMessageHandler(
      [api](const EncodableValue& message, const MessageReply<EncodableValue>& reply) {
        RequestHandler::Run(message, reply, [api](RequestHandler& request) {
          SetFlag(api, &FirebaseAppHostApi::SetAutomaticDataCollectionEnabled, request);
        });
      });
  resource_management.SetMessageHandler(
      [api](const EncodableValue& message, const MessageReply<EncodableValue>& reply) {
        RequestHandler::Run(message, reply, [api](RequestHandler& request) {
          SetFlag(api, &FirebaseAppHostApi::SetAutomaticResourceManagementEnabled, request);
        });
      });
  // Entries after the app name are not read.
  delete_app.SetMessageHandler(
      [api](const EncodableValue& message, const MessageReply<EncodableValue>& reply) {
        RequestHandler::Run(message, reply, [api](RequestHandler& request) {
          const std::string* app_name = request.AppName();
          if (app_name == nullptr) return;
          api->Delete(*app_name, ErrorReply(request));
        });
      });
}

}  // namespace firebase_core_windows
