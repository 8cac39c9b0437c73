#ifndef FIREBASE_BRIDGE_APP_APP_H_
#define FIREBASE_BRIDGE_APP_APP_H_

#include <memory>
#include <string>

#include "firebase_bridge/app/firebase_app_options.h"
#include "firebase_bridge/heartbeat/date_provider.h"
#include "firebase_bridge/heartbeat/heartbeat_controller.h"

namespace firebase {

// One created Firebase app: its name and completed options, fixed for its life, its date
// source and its heartbeat controller.
class App {
 public:
  App(std::string name, FirebaseAppOptions options);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The registry key, exactly as given at creation.
  const std::string& name() const { return name_; }
  const FirebaseAppOptions& options() const { return options_; }

  const heartbeat::DateProvider& date_provider() const { return date_provider_; }

  // Null until the app's creation has started it.
  heartbeat::HeartbeatController* heartbeat_controller() const {
    return heartbeat_controller_.get();
  }
  void set_heartbeat_controller(std::shared_ptr<heartbeat::HeartbeatController> controller) {
    heartbeat_controller_ = std::move(controller);
  }

 private:
  const std::string name_;
  const FirebaseAppOptions options_;
  heartbeat::DateProviderImpl date_provider_;
  // Declared after the date source, which the controller's worker reads: the controller goes
  // first.
  std::shared_ptr<heartbeat::HeartbeatController> heartbeat_controller_;
};

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_APP_APP_H_
