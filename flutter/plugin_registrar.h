#ifndef FLUTTER_PLUGIN_REGISTRAR_H_
#define FLUTTER_PLUGIN_REGISTRAR_H_

#include <memory>
#include <set>

#include "embedding/flutter_windows.h"
#include "flutter/binary_messenger.h"
#include "flutter/plugin.h"

namespace flutter {

// The wrapper of one plugin registrar: its messenger and the plugins it owns.
class PluginRegistrar {
 public:
  explicit PluginRegistrar(FlutterDesktopPluginRegistrarRef registrar);
  // Destroys the plugins first.
  virtual ~PluginRegistrar();

  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  BinaryMessenger* messenger() { return messenger_.get(); }
  FlutterDesktopPluginRegistrarRef registrar() const { return registrar_; }

  // Keeps `plugin` until the registrar ends.
  void AddPlugin(std::unique_ptr<Plugin> plugin);

 protected:
  // Destroys the owned plugins; a derived registrar calls it before its own parts go.
  void ClearPlugins();

 private:
  FlutterDesktopPluginRegistrarRef registrar_;
  std::unique_ptr<BinaryMessenger> messenger_;
  std::set<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace flutter

#endif  // FLUTTER_PLUGIN_REGISTRAR_H_
