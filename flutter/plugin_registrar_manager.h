#ifndef FLUTTER_PLUGIN_REGISTRAR_MANAGER_H_
#define FLUTTER_PLUGIN_REGISTRAR_MANAGER_H_

#include <map>
#include <memory>

#include "embedding/flutter_windows.h"
#include "flutter/plugin_registrar_windows.h"

namespace flutter {

// The process-wide map from embedding registrars to their one PluginRegistrarWindows. An
// entry is dropped, with the plugins it owns, when the embedding reports the registrar's
// end. UI thread only.
class PluginRegistrarManager {
 public:
  static PluginRegistrarManager* GetInstance();

  // The wrapper of `registrar`, made on its first lookup and kept after that; every lookup
  // (re)sets the registrar's destruction handler. Null for a null registrar.
  PluginRegistrarWindows* GetRegistrar(FlutterDesktopPluginRegistrarRef registrar);

 private:
  PluginRegistrarManager() = default;

  static void OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar);

  std::map<FlutterDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrarWindows>> registrars_;
};

}  // namespace flutter

#endif  // FLUTTER_PLUGIN_REGISTRAR_MANAGER_H_
