#ifndef FIREBASE_BRIDGE_CHANNEL_FIREBASE_CORE_HOST_API_H_
#define FIREBASE_BRIDGE_CHANNEL_FIREBASE_CORE_HOST_API_H_

#include <functional>
#include <string>

#include "firebase_bridge/channel/core_firebase_options.h"
#include "firebase_bridge/channel/core_initialize_response.h"
#include "firebase_bridge/channel/error_or.h"
#include "flutter/binary_messenger.h"
#include "flutter/encodable_value.h"
#include "flutter/standard_message_codec.h"

namespace firebase_core_windows {

// The Dart side's core requests: app creation, core initialisation and options from a
// resource. Each operation is handed its reply callback and calls it at most once; the
// string and record arguments are valid only during the call.
class FirebaseCoreHostApi {
 public:
  FirebaseCoreHostApi() = default;
  virtual ~FirebaseCoreHostApi() = default;

  FirebaseCoreHostApi(const FirebaseCoreHostApi&) = delete;
  FirebaseCoreHostApi& operator=(const FirebaseCoreHostApi&) = delete;

  virtual void InitializeApp(const std::string& app_name,
                             const CoreFirebaseOptions& initialize_app_request,
                             std::function<void(ErrorOr<CoreInitializeResponse> reply)> result) = 0;
  // Each entry of the list is a custom value holding one CoreInitializeResponse.
  virtual void InitializeCore(
      std::function<void(ErrorOr<flutter::EncodableList> reply)> result) = 0;
  virtual void OptionsFromResource(
      std::function<void(ErrorOr<CoreFirebaseOptions> reply)> result) = 0;

  // The codec of every Firebase core channel: the standard codec over
  // PigeonInternalCodecSerializer.
  static const flutter::StandardMessageCodec& GetCodec();

  // Installs the handlers of the three channels on `messenger`, calling `api`, which must
  // stay alive while messages can arrive; a null `api` removes the handlers.
  static void AttachToMessenger(flutter::BinaryMessenger* messenger, FirebaseCoreHostApi* api);

  static const char kInitializeAppChannel[];
  static const char kInitializeCoreChannel[];
  static const char kOptionsFromResourceChannel[];
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_FIREBASE_CORE_HOST_API_H_
