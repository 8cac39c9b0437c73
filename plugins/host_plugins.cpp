/*
 * Registers the plugins by walking one fixed table, whose rows pair a registrar name with the
 * function that receives that registrar. The table's order is the order of registration.
 */
#include "plugins/host_plugins.h"

#include "firebase_bridge/plugin/firebase_core_plugin_c_api.h"
#include "standin_plugins/standin_plugins.h"

namespace {

struct HostPlugin {
  const char* registrar_name;
  // The shared signature lets imported functions and the executable's own go through the same
  // loop.
  void (*register_with_registrar)(FlutterDesktopPluginRegistrarRef registrar);
};

}  // namespace

void RegisterHostPlugins(flutter::PluginRegistry* registry) {
  // Six functions are load-time imports of their plugin libraries; the Firebase core
  // plugin's is the executable's own.
  static const HostPlugin kHostPlugins[] = {
      {"FileSelectorWindows", FileSelectorWindowsRegisterWithRegistrar},
      {"FirebaseCorePluginCApi", FirebaseCorePluginCApiRegisterWithRegistrar},
      {"FlutterWebRTCPlugin", FlutterWebRTCPluginRegisterWithRegistrar},
      {"FvpPluginCApi", FvpPluginCApiRegisterWithRegistrar},
      {"MediaKitLibsWindowsAudioPluginCApi",
       MediaKitLibsWindowsAudioPluginCApiRegisterWithRegistrar},
      {"PermissionHandlerWindowsPlugin", PermissionHandlerWindowsPluginRegisterWithRegistrar},
      {"UrlLauncherWindows", UrlLauncherWindowsRegisterWithRegistrar},
  };
  for (const HostPlugin& plugin : kHostPlugins) {
    // The registrar goes straight from the lookup to the plugin, so a plugin is added with a table
    // row and a declaration of its function.
    plugin.register_with_registrar(registry->GetRegistrarForPlugin(plugin.registrar_name));
  }
}
