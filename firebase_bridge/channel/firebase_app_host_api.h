#ifndef FIREBASE_BRIDGE_CHANNEL_FIREBASE_APP_HOST_API_H_
#define FIREBASE_BRIDGE_CHANNEL_FIREBASE_APP_HOST_API_H_

#include <functional>
#include <optional>
#include <string>

#include "firebase_bridge/channel/flutter_error.h"
#include "flutter/binary_messenger.h"

namespace firebase_core_windows {

// The Dart side's per-app requests. Each operation is handed its reply callback and calls it
// at most once, with no error for success.
class FirebaseAppHostApi {
 public:
  FirebaseAppHostApi() = default;
  virtual ~FirebaseAppHostApi() = default;

  FirebaseAppHostApi(const FirebaseAppHostApi&) = delete;
  FirebaseAppHostApi& operator=(const FirebaseAppHostApi&) = delete;

  virtual void SetAutomaticDataCollectionEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) = 0;
  virtual void SetAutomaticResourceManagementEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) = 0;
  virtual void Delete(const std::string& app_name,
                      std::function<void(std::optional<FlutterError> reply)> result) = 0;

  // Installs the handlers of the three channels on `messenger`, calling `api`, which must
  // stay alive while messages can arrive; a null `api` removes the handlers.
  static void AttachToMessenger(flutter::BinaryMessenger* messenger, FirebaseAppHostApi* api);

  static const char kSetAutomaticDataCollectionEnabledChannel[];
  static const char kSetAutomaticResourceManagementEnabledChannel[];
  static const char kDeleteChannel[];
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_FIREBASE_APP_HOST_API_H_
