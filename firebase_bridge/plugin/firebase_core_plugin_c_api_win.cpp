#include <memory>
#include <utility>

#include "firebase_bridge/plugin/firebase_core_plugin.h"
#include "firebase_bridge/plugin/firebase_core_plugin_c_api.h"
#include "firebase_bridge/plugin/firebase_plugin_table.h"
#include "flutter/plugin_registrar_manager.h"
#include "flutter/plugin_registrar_windows.h"

// Both entry points sit in this one file, so that linking the first (the host's plugin
// table calls it) always brings the second into the executable as well, ready for export.

void FirebaseCorePluginCApiRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  flutter::PluginRegistrarWindows* wrapper =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar(registrar);
  if (wrapper == nullptr) return;  // no registrar: nothing to register on
  firebase_core_windows::FirebaseCorePlugin::Register(
      wrapper->messenger(), [wrapper](std::unique_ptr<flutter::Plugin> plugin) {
        wrapper->AddPlugin(std::move(plugin));
      });
}

void RegisterFlutterFirebasePlugin(const std::string& plugin_name,
                                   firebase_core_windows::FlutterFirebasePlugin* plugin) {
  firebase_core_windows::FirebasePluginTable::Instance().Register(plugin_name, plugin);
}
