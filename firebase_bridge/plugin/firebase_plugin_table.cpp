#include "firebase_bridge/plugin/firebase_plugin_table.h"

namespace firebase_core_windows {

FirebasePluginTable& FirebasePluginTable::Instance() {
  // Never destroyed: plugins of other modules may still be reached while the process exits.
  static FirebasePluginTable* instance = new FirebasePluginTable();
  return *instance;
}

void FirebasePluginTable::Register(const std::string& name, FlutterFirebasePlugin* plugin) {
  if (plugin == nullptr) return;
  plugins_[name] = plugin;
}

}  // namespace firebase_core_windows
