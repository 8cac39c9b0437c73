/*
 * Holds one registrar's messenger and plugins, and settles when those plugins are destroyed.
 */
#include "flutter/plugin_registrar.h"

#include "flutter/binary_messenger_impl.h"

namespace flutter {

PluginRegistrar::PluginRegistrar(FlutterDesktopPluginRegistrarRef registrar)
    : registrar_(registrar),
      messenger_(std::make_unique<BinaryMessengerImpl>(
          FlutterDesktopPluginRegistrarGetMessenger(registrar))) {}

PluginRegistrar::~PluginRegistrar() {
  // Plugins may still use the messenger while they go.
  ClearPlugins();
}

void PluginRegistrar::AddPlugin(std::unique_ptr<Plugin> plugin) {
  plugins_.insert(std::move(plugin));
}

// A repeated call finds the set empty, so a derived destructor and the base one can both make it.
void PluginRegistrar::ClearPlugins() { plugins_.clear(); }

}  // namespace flutter
