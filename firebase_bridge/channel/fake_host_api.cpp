/*
 * Each operation first appends its line to `calls`, then hands two closures, one for success and
 * one for the error, to a shared switch that acts on the current `behaviour`. The call is
 * therefore recorded even when the operation throws or holds its reply. Most closures capture
 * `this` and read the configured values only when they run.
 */
#include "firebase_bridge/channel/fake_host_api.h"

#include <stdexcept>

namespace firebase_core_windows {

// `behaviour` is read once per call, so a test sets it before sending the message it should
// affect.
void FakeHostApi::Answer(const std::function<void()>& answer, const std::function<void()>& fail) {
  switch (behaviour) {
    case Behaviour::kReply:
      answer();
      break;
    case Behaviour::kReplyError:
      fail();
      break;
    case Behaviour::kThrow:
      throw std::runtime_error("operation failed");
    case Behaviour::kReplyThenThrow:
      answer();
      throw std::runtime_error("operation failed after replying");
    case Behaviour::kHold:
      // Keeps a copy of the success closure for the test to run later. A second held call replaces
      // the first, and the error closure is dropped.
      held_reply = answer;
      break;
  }
}

void FakeHostApi::InitializeApp(const std::string& app_name,
                                const CoreFirebaseOptions& initialize_app_request,
                                std::function<void(ErrorOr<CoreInitializeResponse> reply)> result) {
  calls.push_back("initializeApp " + app_name);
  last_options = initialize_app_request;
  CoreInitializeResponse response;
  response.name = app_name;
  response.options = initialize_app_request;
  // The response is captured by value, so a held reply does not depend on the request references,
  // which may be gone by then.
  Answer([result, response] { result(response); }, [this, result] { result(error); });
}

void FakeHostApi::InitializeCore(
    std::function<void(ErrorOr<flutter::EncodableList> reply)> result) {
  calls.push_back("initializeCore");
  // `apps` is read through `this` when the closure runs: a held reply carries whatever the list
  // contains at that moment, and the fake has to outlive it.
  Answer([this, result] { result(apps); }, [this, result] { result(error); });
}

void FakeHostApi::OptionsFromResource(
    std::function<void(ErrorOr<CoreFirebaseOptions> reply)> result) {
  calls.push_back("optionsFromResource");
  Answer([this, result] { result(resource_options); }, [this, result] { result(error); });
}

void FakeHostApi::SetAutomaticDataCollectionEnabled(
    const std::string& app_name, bool enabled,
    std::function<void(std::optional<FlutterError> reply)> result) {
  calls.push_back("setAutomaticDataCollectionEnabled " + app_name + (enabled ? " true" : " false"));
  // An empty optional stands for success here, since these operations return no value.
  Answer([result] { result(std::nullopt); }, [this, result] { result(error); });
}

void FakeHostApi::SetAutomaticResourceManagementEnabled(
    const std::string& app_name, bool enabled,
    std::function<void(std::optional<FlutterError> reply)> result) {
  calls.push_back("setAutomaticResourceManagementEnabled " + app_name +
                  (enabled ? " true" : " false"));
  Answer([result] { result(std::nullopt); }, [this, result] { result(error); });
}

void FakeHostApi::Delete(const std::string& app_name,
                         std::function<void(std::optional<FlutterError> reply)> result) {
  calls.push_back("delete " + app_name);
  Answer([result] { result(std::nullopt); }, [this, result] { result(error); });
}

}  // namespace firebase_core_windows
