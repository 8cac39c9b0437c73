#include "firebase_bridge/plugin/firebase_core_plugin.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "firebase_bridge/channel/borrowed_initialize_response.h"
#include "firebase_bridge/config/config_loader.h"
#include "firebase_bridge/plugin/app_options_mapping.h"

namespace firebase_core_windows {

namespace {

// Answers an initializeApp whose options the runtime refused: without it the Dart side would
// get nothing to describe, and taking an app out of no result would crash.
constexpr char kInvalidOptionsCode[] = "invalid-options";
constexpr char kInvalidOptionsMessage[] =
    "App ID, API key, and Project ID must be specified in App options.";

// Answers optionsFromResource when no configuration file is accepted, so that the Dart side
// is never left waiting.
constexpr char kOptionsNotFoundCode[] = "options-not-found";
std::string OptionsNotFoundMessage() {
  return "Unable to load Firebase app options (" + firebase::ConfigFileNameList() +
         " are missing or malformed)";
}

}  // namespace

FirebaseCorePlugin::Runtime FirebaseCorePlugin::Runtime::ProcessWide() {
  return {&firebase::AppRegistry::Instance(), &firebase::LibraryRegistry::Instance(),
          &FirebasePluginTable::Instance()};
}

void FirebaseCorePlugin::Register(
    flutter::BinaryMessenger* messenger,
    const std::function<void(std::unique_ptr<flutter::Plugin>)>& hand_over,
    const Runtime& runtime) {
  auto plugin = std::make_unique<FirebaseCorePlugin>(runtime);
  FirebaseCoreHostApi::AttachToMessenger(messenger, plugin.get());
  FirebaseAppHostApi::AttachToMessenger(messenger, plugin.get());
  hand_over(std::move(plugin));
  runtime.libraries->RegisterLibrary(kLibraryName, kLibraryVersion);
}

FirebaseCorePlugin::FirebaseCorePlugin(const Runtime& runtime) : runtime_(runtime) {}

// A copy of the table: a plugin that registers another one while it is called must not
// invalidate the iteration.
FirebaseCorePlugin::TableCopy FirebaseCorePlugin::TablePlugins() const {
  const auto& plugins = runtime_.plugins->plugins();
  return {plugins.begin(), plugins.end()};
}

flutter::EncodableMap FirebaseCorePlugin::PluginValuesFor(const firebase::App& app,
                                                          const TableCopy& plugins) {
  flutter::EncodableMap values;
  for (const auto& [name, plugin] : plugins) {
    values[flutter::EncodableValue(name)] =
        flutter::EncodableValue(plugin->PluginValuesForApp(app));
  }
  return values;
}

CoreInitializeResponse FirebaseCorePlugin::DescribeApp(const firebase::App& app) const {
  return {app.name(), FromAppOptions(app.options()), std::nullopt,
          PluginValuesFor(app, TablePlugins())};
}

void FirebaseCorePlugin::InitializeApp(
    const std::string& app_name, const CoreFirebaseOptions& initialize_app_request,
    std::function<void(ErrorOr<CoreInitializeResponse> reply)> result) {
  // The runtime takes the name as NUL-terminated text, like the option values.
  firebase::App* app = runtime_.apps->CreateApp(
      [&initialize_app_request] { return ToAppOptions(initialize_app_request); },
      std::string(app_name.c_str()));
  if (app == nullptr) {
    result(FlutterError(kInvalidOptionsCode, kInvalidOptionsMessage));
    return;
  }
  // An existing app comes back unchanged, so the reply describes the app as the runtime
  // holds it, not the request.
  result(DescribeApp(*app));
}

void FirebaseCorePlugin::InitializeCore(
    std::function<void(ErrorOr<flutter::EncodableList> reply)> result) {
  if (core_initialized_) {
    for (const auto& entry : TablePlugins()) entry.second->OnCoreInitializedAgain();
  }
  core_initialized_ = true;
  const std::vector<firebase::App*> listed = runtime_.apps->ListApps();
  // Each description views its app's name and options, which stay as they are while the
  // apps live, the whole process: the reply copies none of their text before writing it.
  // The table is copied once for the whole reply.
  const TableCopy plugins = TablePlugins();
  flutter::EncodableList apps;
  apps.reserve(listed.size());
  for (const firebase::App* app : listed) {
    apps.emplace_back(flutter::CustomEncodableValue(BorrowedInitializeResponse{
        app->name(), AppOptionsFields(app->options()), PluginValuesFor(*app, plugins)}));
  }
  result(std::move(apps));
}

void FirebaseCorePlugin::OptionsFromResource(
    std::function<void(ErrorOr<CoreFirebaseOptions> reply)> result) {
  firebase::FirebaseAppOptions options;
  if (!firebase::LoadDefaultOptions(options)) {
    result(FlutterError(kOptionsNotFoundCode, OptionsNotFoundMessage()));
    return;
  }
  result(FromAppOptions(options));
}

// The runtime keeps no data-collection or resource-management setting, and apps live until
// the process ends: these requests are acknowledged and change nothing, for any name.
void FirebaseCorePlugin::SetAutomaticDataCollectionEnabled(
    const std::string& /*app_name*/, bool /*enabled*/,
    std::function<void(std::optional<FlutterError> reply)> result) {
  result(std::nullopt);
}

void FirebaseCorePlugin::SetAutomaticResourceManagementEnabled(
    const std::string& /*app_name*/, bool /*enabled*/,
    std::function<void(std::optional<FlutterError> reply)> result) {
  result(std::nullopt);
}

void FirebaseCorePlugin::Delete(const std::string& /*app_name*/,
                                std::function<void(std::optional<FlutterError> reply)> result) {
  result(std::nullopt);
}

}  // namespace firebase_core_windows
