#ifndef FIREBASE_BRIDGE_PLUGIN_FIREBASE_PLUGIN_TABLE_H_
#define FIREBASE_BRIDGE_PLUGIN_FIREBASE_PLUGIN_TABLE_H_

#include <string>
#include <unordered_map>

#include "firebase_bridge/plugin/flutter_firebase_plugin.h"

namespace firebase_core_windows {

// The Firebase plugins of other modules by name. The pointers are not owned and must stay
// valid while requests can arrive; entries are never removed. UI thread only, so no lock:
// plugins register on that thread, where the table is read.
class FirebasePluginTable {
 public:
  // The process-wide table, made on first use and kept until the process ends.
  static FirebasePluginTable& Instance();

  FirebasePluginTable() = default;
  FirebasePluginTable(const FirebasePluginTable&) = delete;
  FirebasePluginTable& operator=(const FirebasePluginTable&) = delete;

  // Stores `plugin` under `name`, replacing the pointer stored under that name before. A null
  // pointer is not stored: it could only crash the next app description.
  void Register(const std::string& name, FlutterFirebasePlugin* plugin);

  // Every plugin by name; the order carries no meaning.
  const std::unordered_map<std::string, FlutterFirebasePlugin*>& plugins() const {
    return plugins_;
  }

 private:
  std::unordered_map<std::string, FlutterFirebasePlugin*> plugins_;
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_PLUGIN_FIREBASE_PLUGIN_TABLE_H_
