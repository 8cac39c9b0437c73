#ifndef EMBEDDING_PLUGIN_REGISTRAR_H_
#define EMBEDDING_PLUGIN_REGISTRAR_H_

#include <string>

#include "embedding/flutter_windows.h"

namespace embedding {

class Engine;

// The registrar of one plugin name in one engine; it ends with the engine, which then runs
// its destruction handler.
class PluginRegistrar {
 public:
  PluginRegistrar(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}

  const std::string& name() const { return name_; }
  Engine* engine() const { return engine_; }
  void set_destruction_handler(FlutterDesktopOnPluginRegistrarDestroyed handler) {
    destruction_handler_ = handler;
  }
  FlutterDesktopOnPluginRegistrarDestroyed destruction_handler() const {
    return destruction_handler_;
  }

 private:
  std::string name_;
  Engine* engine_;
  FlutterDesktopOnPluginRegistrarDestroyed destruction_handler_ = nullptr;
};

}  // namespace embedding

#endif  // EMBEDDING_PLUGIN_REGISTRAR_H_
