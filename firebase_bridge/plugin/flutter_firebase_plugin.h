#ifndef FIREBASE_BRIDGE_PLUGIN_FLUTTER_FIREBASE_PLUGIN_H_
#define FIREBASE_BRIDGE_PLUGIN_FLUTTER_FIREBASE_PLUGIN_H_

#include "firebase_bridge/app/app.h"
#include "flutter/encodable_value.h"

namespace firebase_core_windows {

// What other Firebase plugins implement to add their own values to every app description
// the core plugin sends. They live in other modules and hand a pointer over through
// RegisterFlutterFirebasePlugin; the core plugin never owns or deletes them. Other modules
// are compiled against this slot order, so it must not change.
class FlutterFirebasePlugin {
 public:
  // The interface's first slot. This host never calls it; it keeps the two operations below
  // in the slots other modules use.
  virtual void ReservedOperation() {}

  // The plugin's values for `app`, sent under the plugin's registered name.
  virtual flutter::EncodableMap PluginValuesForApp(const firebase::App& app) = 0;

  // Called when the Dart side initialises the core again after its first time.
  virtual void OnCoreInitializedAgain() = 0;

 protected:
  // Not deleted through this interface.
  ~FlutterFirebasePlugin() = default;
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_PLUGIN_FLUTTER_FIREBASE_PLUGIN_H_
