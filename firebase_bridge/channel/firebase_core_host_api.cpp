#include "firebase_bridge/channel/firebase_core_host_api.h"

#include <any>
#include <array>

#include "firebase_bridge/channel/host_api_channel.h"
#include "firebase_bridge/channel/pigeon_internal_codec_serializer.h"
#include "firebase_bridge/channel/reply_envelope.h"
#include "firebase_bridge/channel/request_handler.h"

namespace firebase_core_windows {

const char FirebaseCoreHostApi::kInitializeAppChannel[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.initializeApp";
const char FirebaseCoreHostApi::kInitializeCoreChannel[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.initializeCore";
const char FirebaseCoreHostApi::kOptionsFromResourceChannel[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi."
    "optionsFromResource";

namespace {

// The envelope of an operation's result: [value] or the error's three entries. The result is
// moved in, so that a description, or a list of them, is not copied on its way out; the
// result functions below take it by reference for the same reason, moving it no more than
// the envelope does.
template <typename T>
flutter::EncodableValue Envelope(ErrorOr<T>&& result) {
  if (result.has_error()) return WrapError(result.error());
  return WrapValue(flutter::EncodableValue(std::move(result).value()));
}

template <typename T>
flutter::EncodableValue RecordEnvelope(ErrorOr<T>&& result) {
  if (result.has_error()) return WrapError(result.error());
  return WrapValue(flutter::CustomEncodableValue(std::move(result).value()));
}

void HandleInitializeApp(FirebaseCoreHostApi& api, RequestHandler& request) {
  const std::string* app_name = request.AppName();
  if (app_name == nullptr) return;
  const flutter::EncodableValue* second =
      request.SecondArgument("initialize_app_request_arg unexpectedly null.");
  if (second == nullptr) return;
  const auto* custom = request.Get<flutter::CustomEncodableValue>(*second);
  if (custom == nullptr) return;
  const auto* options = std::any_cast<CoreFirebaseOptions>(&custom->value());
  if (options == nullptr) {
    request.Fail(RequestHandler::kBadAnyCast);
    return;
  }
  api.InitializeApp(*app_name, *options,
                    [reply = request.Reply()](ErrorOr<CoreInitializeResponse>&& result) {
                      reply(RecordEnvelope(std::move(result)));
                    });
}

// The two requests without arguments take any decodable message, null included.
void HandleInitializeCore(FirebaseCoreHostApi& api, RequestHandler& request) {
  api.InitializeCore([reply = request.Reply()](ErrorOr<flutter::EncodableList>&& result) {
    reply(Envelope(std::move(result)));
  });
}

void HandleOptionsFromResource(FirebaseCoreHostApi& api, RequestHandler& request) {
  api.OptionsFromResource([reply = request.Reply()](ErrorOr<CoreFirebaseOptions>&& result) {
    reply(RecordEnvelope(std::move(result)));
  });
}

constexpr std::array<HostApiChannel<FirebaseCoreHostApi>, 3> kChannels = {{
    {FirebaseCoreHostApi::kInitializeAppChannel, HandleInitializeApp},
    {FirebaseCoreHostApi::kInitializeCoreChannel, HandleInitializeCore},
    {FirebaseCoreHostApi::kOptionsFromResourceChannel, HandleOptionsFromResource},
}};

}  // namespace

const flutter::StandardMessageCodec& FirebaseCoreHostApi::GetCodec() {
  return flutter::StandardMessageCodec::GetInstance(&PigeonInternalCodecSerializer::GetInstance());
}

void FirebaseCoreHostApi::AttachToMessenger(flutter::BinaryMessenger* messenger,
                                            FirebaseCoreHostApi* api) {
  HostApiChannel<FirebaseCoreHostApi>::AttachAll(kChannels, messenger, GetCodec(), api);
}

}  // namespace firebase_core_windows
