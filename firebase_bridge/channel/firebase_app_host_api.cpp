/*
 * Connects three app-level channels to an implementation of the host interface. Attaching passes a
 * table of channel names and handlers to the shared channel code together with the core API's
 * codec. A handler pulls its arguments out of the request one at a time, gives up as soon as one
 * comes back null, and otherwise calls the implementation with a callback that wraps the outcome
 * in a reply envelope.
 */
#include "firebase_bridge/channel/firebase_app_host_api.h"

#include <array>

#include "firebase_bridge/channel/firebase_core_host_api.h"
#include "firebase_bridge/channel/host_api_channel.h"
#include "firebase_bridge/channel/reply_envelope.h"
#include "firebase_bridge/channel/request_handler.h"

namespace firebase_core_windows {

// Messages are routed by channel name, so this text has to match the sender's exactly; a differing
// name would leave the call without a handler.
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
  // The reply function is fetched now and stored in the closure, which keeps no reference to
  // `request`; the implementation may thus answer after the handler has returned.
  return [reply = request.Reply()](std::optional<FlutterError> error) {
    reply(error ? WrapError(*error) : WrapValue());
  };
}

// Shared body of both flag channels. The checks run in order: app name, presence of the second
// argument, then its type. The setter runs only when all three pass, so arguments ["a", true] lead
// to setter("a", true, reply).
void SetFlag(FirebaseAppHostApi& api, Setter setter, RequestHandler& request) {
  const std::string* app_name = request.AppName();
  if (app_name == nullptr) return;
  const flutter::EncodableValue* second = request.SecondArgument("enabled_arg unexpectedly null.");
  if (second == nullptr) return;
  const bool* enabled = request.Get<bool>(*second);
  if (enabled == nullptr) return;
  (api.*setter)(*app_name, *enabled, ErrorReply(request));
}

void HandleSetAutomaticDataCollectionEnabled(FirebaseAppHostApi& api, RequestHandler& request) {
  // Calling through a pointer to a virtual member still dispatches to the implementation's
  // override.
  SetFlag(api, &FirebaseAppHostApi::SetAutomaticDataCollectionEnabled, request);
}

void HandleSetAutomaticResourceManagementEnabled(FirebaseAppHostApi& api, RequestHandler& request) {
  SetFlag(api, &FirebaseAppHostApi::SetAutomaticResourceManagementEnabled, request);
}

// Entries after the app name are not read.
void HandleDelete(FirebaseAppHostApi& api, RequestHandler& request) {
  // The name is the one argument needed, so no flag is looked up before the call.
  const std::string* app_name = request.AppName();
  if (app_name == nullptr) return;
  api.Delete(*app_name, ErrorReply(request));
}

// A new channel needs its row here and a larger array size; a size raised without a row would
// leave an entry with a null name and handler.
constexpr std::array<HostApiChannel<FirebaseAppHostApi>, 3> kChannels = {{
    {FirebaseAppHostApi::kSetAutomaticDataCollectionEnabledChannel,
     HandleSetAutomaticDataCollectionEnabled},
    {FirebaseAppHostApi::kSetAutomaticResourceManagementEnabledChannel,
     HandleSetAutomaticResourceManagementEnabled},
    {FirebaseAppHostApi::kDeleteChannel, HandleDelete},
}};

}  // namespace

// Both host interfaces share one codec, so values are encoded the same way on their channels.
void FirebaseAppHostApi::AttachToMessenger(flutter::BinaryMessenger* messenger,
                                           FirebaseAppHostApi* api) {
  HostApiChannel<FirebaseAppHostApi>::AttachAll(kChannels, messenger,
                                                FirebaseCoreHostApi::GetCodec(), api);
}

}  // namespace firebase_core_windows
