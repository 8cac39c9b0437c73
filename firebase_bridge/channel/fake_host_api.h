#ifndef FIREBASE_BRIDGE_CHANNEL_FAKE_HOST_API_H_
#define FIREBASE_BRIDGE_CHANNEL_FAKE_HOST_API_H_

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "firebase_bridge/channel/core_firebase_options.h"
#include "firebase_bridge/channel/core_initialize_response.h"
#include "firebase_bridge/channel/firebase_app_host_api.h"
#include "firebase_bridge/channel/firebase_core_host_api.h"

namespace firebase_core_windows {

// Both host interfaces for channel tests: records every call and answers as told.
class FakeHostApi : public FirebaseCoreHostApi, public FirebaseAppHostApi {
 public:
  enum class Behaviour {
    kReply,           // answer with the configured value (or success)
    kReplyError,      // answer with `error`
    kThrow,           // throw std::runtime_error("operation failed") without answering
    kReplyThenThrow,  // answer, then throw
    kHold,            // keep the reply callback in `held_reply` without calling it
  };

  Behaviour behaviour = Behaviour::kReply;
  FlutterError error{"code", "message", flutter::EncodableValue(int32_t{5})};
  // What initializeCore and optionsFromResource answer.
  flutter::EncodableList apps;
  CoreFirebaseOptions resource_options;

  // One line per call: the operation and its arguments, e.g. "setAutomaticDataCollectionEnabled
  // a true".
  std::vector<std::string> calls;
  std::optional<CoreFirebaseOptions> last_options;
  std::function<void()> held_reply;

  void InitializeApp(const std::string& app_name, const CoreFirebaseOptions& initialize_app_request,
                     std::function<void(ErrorOr<CoreInitializeResponse> reply)> result) override;
  void InitializeCore(std::function<void(ErrorOr<flutter::EncodableList> reply)> result) override;
  void OptionsFromResource(std::function<void(ErrorOr<CoreFirebaseOptions> reply)> result) override;
  void SetAutomaticDataCollectionEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) override;
  void SetAutomaticResourceManagementEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) override;
  void Delete(const std::string& app_name,
              std::function<void(std::optional<FlutterError> reply)> result) override;

 private:
  // Runs the configured behaviour around `answer` (success) and `fail` (the error).
  void Answer(const std::function<void()>& answer, const std::function<void()>& fail);
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_FAKE_HOST_API_H_
