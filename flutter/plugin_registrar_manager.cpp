#include "flutter/plugin_registrar_manager.h"

namespace flutter {

PluginRegistrarManager* PluginRegistrarManager::GetInstance() {
  // Never destroyed: registrars may end while the process exits.
  static PluginRegistrarManager* instance = new PluginRegistrarManager();
  return instance;
}

PluginRegistrarWindows* PluginRegistrarManager::GetRegistrar(
    FlutterDesktopPluginRegistrarRef registrar) {
  if (registrar == nullptr) return nullptr;
  std::unique_ptr<PluginRegistrarWindows>& wrapper = registrars_[registrar];
  if (!wrapper) wrapper = std::make_unique<PluginRegistrarWindows>(registrar);
  FlutterDesktopPluginRegistrarSetDestructionHandler(registrar, OnRegistrarDestroyed);
  return wrapper.get();
}

void PluginRegistrarManager::OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar) {
  // Taken out of the map before it is destroyed, so its plugins never see a half-erased
  // entry.
  std::map<FlutterDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrarWindows>>& registrars =
      GetInstance()->registrars_;
  auto it = registrars.find(registrar);
  if (it == registrars.end()) return;
  std::unique_ptr<PluginRegistrarWindows> wrapper = std::move(it->second);
  registrars.erase(it);
}

}  // namespace flutter
