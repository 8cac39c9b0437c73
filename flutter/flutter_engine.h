#ifndef FLUTTER_FLUTTER_ENGINE_H_
#define FLUTTER_FLUTTER_ENGINE_H_

#include <functional>
#include <memory>
#include <string>

#include "embedding/flutter_windows.h"
#include "flutter/binary_messenger.h"
#include "flutter/engine_project.h"
#include "flutter/plugin_registry.h"

namespace flutter {

// An engine made from an EngineProject. It ends the embedding's engine itself until a view
// controller takes the engine over; from then on the view controller ends it.
class FlutterEngine : public PluginRegistry {
 public:
  explicit FlutterEngine(const EngineProject& project);
  ~FlutterEngine() override;

  FlutterEngine(const FlutterEngine&) = delete;
  FlutterEngine& operator=(const FlutterEngine&) = delete;

  // The registrar of a plugin. Without an engine it writes "Cannot get plugin registrar on
  // an engine that isn't running; call Run first." to standard error and gives null.
  FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(const std::string& plugin_name) override;

  // Replaces any earlier callback; it runs once, after the next frame, and is then dropped.
  void SetNextFrameCallback(std::function<void()> callback);
  void ReloadSystemFonts();

  // The engine's messenger, or null when the engine could not be made.
  BinaryMessenger* messenger() const { return messenger_.get(); }
  // The embedding's engine, or null when there is none (not made, or ended by a failed
  // view controller).
  FlutterDesktopEngineRef engine() const { return engine_; }

 private:
  friend class FlutterViewController;

  // Hands the engine to a view controller, which ends it from now on.
  FlutterDesktopEngineRef RelinquishEngine();
  // The view controller could not take the engine: the embedding has ended it.
  void ForgetEngine();

  static void OnNextFrame(void* user_data);

  FlutterDesktopEngineRef engine_ = nullptr;
  bool owns_engine_ = true;
  std::unique_ptr<BinaryMessenger> messenger_;
  std::function<void()> next_frame_callback_;
};

}  // namespace flutter

#endif  // FLUTTER_FLUTTER_ENGINE_H_
