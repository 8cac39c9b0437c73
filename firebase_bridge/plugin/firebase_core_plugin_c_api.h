#ifndef FIREBASE_BRIDGE_PLUGIN_FIREBASE_CORE_PLUGIN_C_API_H_
#define FIREBASE_BRIDGE_PLUGIN_FIREBASE_CORE_PLUGIN_C_API_H_

// The executable's two exported entry points of the Firebase core plugin. Both have C++
// linkage: the exported names are decorated and carry the signatures (the executable's
// export table lists them by those names). Windows only.

#include <string>

#include "embedding/flutter_windows.h"
#include "firebase_bridge/plugin/flutter_firebase_plugin.h"

// Finds or makes the PluginRegistrarWindows of `registrar` through the process-wide registrar
// manager and registers the Firebase core plugin on it: its six channels on the registrar's
// messenger, the plugin owned by the registrar, the library "flutter-fire-core" announced.
void FirebaseCorePluginCApiRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);

// Stores `plugin` under `plugin_name` in the process-wide table of Firebase plugins, replacing
// an earlier plugin of that name. For other modules; the host never calls it.
void RegisterFlutterFirebasePlugin(const std::string& plugin_name,
                                   firebase_core_windows::FlutterFirebasePlugin* plugin);

#endif  // FIREBASE_BRIDGE_PLUGIN_FIREBASE_CORE_PLUGIN_C_API_H_
