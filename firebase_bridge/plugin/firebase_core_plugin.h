#ifndef FIREBASE_BRIDGE_PLUGIN_FIREBASE_CORE_PLUGIN_H_
#define FIREBASE_BRIDGE_PLUGIN_FIREBASE_CORE_PLUGIN_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "firebase_bridge/app/app.h"
#include "firebase_bridge/app/app_registry.h"
#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/channel/core_initialize_response.h"
#include "firebase_bridge/channel/firebase_app_host_api.h"
#include "firebase_bridge/channel/firebase_core_host_api.h"
#include "firebase_bridge/plugin/firebase_plugin_table.h"
#include "flutter/binary_messenger.h"
#include "flutter/plugin.h"

namespace firebase_core_windows {

// Answers the Dart side's Firebase core requests on top of the app runtime: creates and
// describes apps, lists them when the core is initialised, and acknowledges the per-app
// settings and deletion requests. Every operation replies before it returns. UI thread only.
class FirebaseCorePlugin : public flutter::Plugin,
                           public FirebaseCoreHostApi,
                           public FirebaseAppHostApi {
 public:
  // The library identity announced at registration.
  static constexpr char kLibraryName[] = "flutter-fire-core";
  static constexpr char kLibraryVersion[] = "4.13.0";

  // What the plugin works on; the process-wide registries and plugin table in the product,
  // private ones in tests. All three must outlive the plugin.
  struct Runtime {
    firebase::AppRegistry* apps;
    firebase::LibraryRegistry* libraries;
    FirebasePluginTable* plugins;

    static Runtime ProcessWide();
  };

  // Registers a new plugin on a registrar's messenger: attaches it as both host APIs (the
  // three core channels, then the three app channels), hands it to `hand_over` (the
  // registrar's AddPlugin, which owns it from then on) and announces the library.
  static void Register(flutter::BinaryMessenger* messenger,
                       const std::function<void(std::unique_ptr<flutter::Plugin>)>& hand_over,
                       const Runtime& runtime = Runtime::ProcessWide());

  explicit FirebaseCorePlugin(const Runtime& runtime = Runtime::ProcessWide());
  ~FirebaseCorePlugin() override = default;

  // Set by the first initializeCore, never cleared.
  bool core_initialized() const { return core_initialized_; }

  // The description of `app` sent to the Dart side: its name, its options as FromAppOptions
  // gives them, no flag, and every table plugin's values under the plugin's name.
  CoreInitializeResponse DescribeApp(const firebase::App& app) const;

  // FirebaseCoreHostApi
  void InitializeApp(const std::string& app_name, const CoreFirebaseOptions& initialize_app_request,
                     std::function<void(ErrorOr<CoreInitializeResponse> reply)> result) override;
  void InitializeCore(std::function<void(ErrorOr<flutter::EncodableList> reply)> result) override;
  void OptionsFromResource(std::function<void(ErrorOr<CoreFirebaseOptions> reply)> result) override;

  // FirebaseAppHostApi
  void SetAutomaticDataCollectionEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) override;
  void SetAutomaticResourceManagementEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) override;
  void Delete(const std::string& app_name,
              std::function<void(std::optional<FlutterError> reply)> result) override;

 private:
  using TableCopy = std::vector<std::pair<std::string, FlutterFirebasePlugin*>>;
  TableCopy TablePlugins() const;
  // Every plugin of `plugins` asked for its values for `app`, under the plugin's name.
  static flutter::EncodableMap PluginValuesFor(const firebase::App& app, const TableCopy& plugins);

  Runtime runtime_;
  bool core_initialized_ = false;
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_PLUGIN_FIREBASE_CORE_PLUGIN_H_
