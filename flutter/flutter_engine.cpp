/*
 * Wraps one embedding engine, from creation out of an EngineProject to its destruction or
 * hand-over. If creation fails, engine_ and messenger_ stay null and the calls that need an engine
 * do nothing or return null. ForgetEngine leads to the same state later on, while RelinquishEngine
 * gives up only the duty to destroy.
 */
#include "flutter/flutter_engine.h"

#include <cstdio>
#include <vector>

#include "flutter/binary_messenger_impl.h"

namespace flutter {

FlutterEngine::FlutterEngine(const EngineProject& project) {
  // The record points into `project`, which outlives the create call.
  std::vector<const char*> arguments;
  arguments.reserve(project.entry_arguments.size());
  for (const std::string& argument : project.entry_arguments) {
    arguments.push_back(argument.c_str());
  }
  FlutterDesktopEngineProperties properties{};
  properties.asset_folder = project.asset_folder.c_str();
  properties.icu_data_file = project.icu_data_file.c_str();
  properties.app_library_file = project.app_library_file.c_str();
  properties.entry_function = project.entry_function.c_str();
  properties.entry_argument_count = static_cast<int32_t>(arguments.size());
  // An empty list is passed as null with a count of 0. The entry function, by contrast, is an
  // empty string when unset, not null.
  properties.entry_arguments = arguments.empty() ? nullptr : arguments.data();
  for (size_t i = 0; i < project.engine_options.values.size(); ++i) {
    properties.engine_options[i] = project.engine_options.values[i];
  }
  properties.engine_flag = project.engine_options.flag;

  engine_ = FlutterDesktopEngineCreate(&properties);
  if (engine_ != nullptr) {
    messenger_ = std::make_unique<BinaryMessengerImpl>(FlutterDesktopEngineGetMessenger(engine_));
  }
}

FlutterEngine::~FlutterEngine() {
  // Reset first, so the messenger can still remove its handlers from a running engine.
  messenger_.reset();
  if (engine_ != nullptr && owns_engine_) FlutterDesktopEngineDestroy(engine_);
}

FlutterDesktopPluginRegistrarRef FlutterEngine::GetRegistrarForPlugin(
    const std::string& plugin_name) {
  if (engine_ == nullptr) {
    std::fputs("Cannot get plugin registrar on an engine that isn't running; call Run first.\n",
               stderr);
    std::fflush(stderr);
    return nullptr;
  }
  return FlutterDesktopEngineGetPluginRegistrar(engine_, plugin_name.c_str());
}

void FlutterEngine::SetNextFrameCallback(std::function<void()> callback) {
  if (engine_ == nullptr) return;
  // One callback is held at a time: setting another before the frame replaces it. The embedding
  // gets a raw pointer to this object, which must therefore still exist when the frame comes.
  next_frame_callback_ = std::move(callback);
  FlutterDesktopEngineSetNextFrameCallback(engine_, OnNextFrame, this);
}

void FlutterEngine::OnNextFrame(void* user_data) {
  auto* engine = static_cast<FlutterEngine*>(user_data);
  // Dropped before it runs, so a callback that sets a new one keeps the new one.
  std::function<void()> callback = std::move(engine->next_frame_callback_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  engine->next_frame_callback_ = nullptr;
  if (callback) callback();
}

void FlutterEngine::ReloadSystemFonts() {
  if (engine_ != nullptr) FlutterDesktopEngineReloadSystemFonts(engine_);
}

FlutterDesktopEngineRef FlutterEngine::RelinquishEngine() {
  // engine_ stays set, so the other methods keep working on the engine; only the destructor now
  // leaves it alone.
  owns_engine_ = false;
  return engine_;
}

// With engine_ null, the destructor has nothing left to destroy, whoever owns the engine.
void FlutterEngine::ForgetEngine() {
  messenger_.reset();
  engine_ = nullptr;
}

}  // namespace flutter
