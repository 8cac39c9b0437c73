#ifndef FLUTTER_PLUGIN_REGISTRY_H_
#define FLUTTER_PLUGIN_REGISTRY_H_

#include <string>

#include "embedding/flutter_windows.h"

namespace flutter {

// What plugins register with: hands out the registrar of a plugin by its name.
class PluginRegistry {
 public:
  virtual ~PluginRegistry() = default;

  // The registrar of `plugin_name` (UTF-8), or null when there is no running engine.
  virtual FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(
      const std::string& plugin_name) = 0;
};

}  // namespace flutter

#endif  // FLUTTER_PLUGIN_REGISTRY_H_
