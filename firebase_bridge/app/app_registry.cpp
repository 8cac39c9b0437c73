#include "firebase_bridge/app/app_registry.h"

#include <cstdint>
#include <mutex>
#include <utility>

#include "firebase_bridge/app/complete_options.h"
#include "firebase_bridge/app/registry_lock.h"
#include "firebase_bridge/heartbeat/heartbeat_controller.h"
#include "firebase_bridge/heartbeat/heartbeat_file_name.h"
#include "firebase_bridge/log/system_logger.h"

namespace firebase {
namespace {

constexpr char kRuntimeBanner[] = "Firebase C++ 13.9.0";

}  // namespace

AppRegistry& AppRegistry::Instance() {
  // Never destroyed: heartbeat workers of its apps may still run while the process exits.
  static AppRegistry* instance = new AppRegistry(LibraryRegistry::Instance());
  return *instance;
}

AppRegistry::AppRegistry(LibraryRegistry& libraries) : libraries_(libraries) {}

App* AppRegistry::CreateApp(const FirebaseAppOptions& options, const std::string& name) {
  if (App* existing = FindApp(name)) return Existing(*existing);
  SystemLogger::Instance().Log(kLogLevelDebug, "Creating Firebase App %s for %s", name.c_str(),
                               kRuntimeBanner);

  // Completing may read the configuration file; the registry lock is not held meanwhile, so
  // heartbeat workers can take their agent-string copies.
  FirebaseAppOptions completed = options;
  if (!CompleteOptions(completed)) return nullptr;

  libraries_.RegisterCoreLibraries();

  auto owned = std::make_unique<App>(name, std::move(completed));
  App* app = owned.get();
  const std::string heartbeat_key = heartbeat::HeartbeatKey(app->options().package_name, name);
  Logger* logger = Insert(std::move(owned));
  // Another thread created the name while the options were completed: its app stays, and
  // this one is dropped before anything else knows of it.
  if (logger == nullptr) return Existing(*FindApp(name));

  // Made after the app is registered; only the folder and the empty file are created here,
  // the record itself runs on the controller's worker.
  app->set_heartbeat_controller(std::make_shared<heartbeat::HeartbeatController>(
      heartbeat_key, *logger, app->date_provider(), libraries_));
  app->heartbeat_controller()->RecordHeartbeat();
  return app;
}

App* AppRegistry::Existing(App& app) {
  SystemLogger::Instance().Log(
      kLogLevelError, "App %s already created, options will not be applied.", app.name().c_str());
  return &app;
}

Logger* AppRegistry::Insert(std::unique_ptr<App> app) {
  std::lock_guard<std::recursive_mutex> hold(RegistryLock());
  App* inserted = app.get();
  const std::string& name = inserted->name();
  // Looked up and inserted in one hold of the lock: a name never gets a second app, which
  // would destroy the first one while its creator still hands it out.
  const auto [position, added] = entries_.try_emplace(name);
  if (!added) return nullptr;
  Entry& entry = position->second;
  entry.app = std::move(app);
  entry.logger = std::make_unique<Logger>(SystemLogger::Instance());
  if (name == kDefaultAppName) default_app_ = inserted;
  const FirebaseAppOptions& options = inserted->options();
  SystemLogger::Instance().Log(
      kLogLevelDebug,
      "Added app name=%s: options, api_key=%s, app_id=%s, database_url=%s, "
      "messaging_sender_id=%s, storage_bucket=%s, project_id=%s (0x%08x)",
      name.c_str(), options.api_key.c_str(), options.app_id.c_str(), options.database_url.c_str(),
      options.messaging_sender_id.c_str(), options.storage_bucket.c_str(),
      options.project_id.c_str(),
      static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(inserted)));
  return entry.logger.get();
}

App* AppRegistry::FindApp(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> hold(RegistryLock());
  const auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : found->second.app.get();
}

std::vector<App*> AppRegistry::ListApps() const {
  std::lock_guard<std::recursive_mutex> hold(RegistryLock());
  std::vector<App*> apps;
  apps.reserve(entries_.size());
  for (const auto& item : entries_) {
    if (item.second.app.get() != default_app_) apps.push_back(item.second.app.get());
  }
  if (default_app_ != nullptr) apps.push_back(default_app_);
  return apps;
}

App* CreateApp(const FirebaseAppOptions& options, const std::string& name) {
  return AppRegistry::Instance().CreateApp(options, name);
}

App* FindApp(const std::string& name) { return AppRegistry::Instance().FindApp(name); }

std::vector<App*> ListApps() { return AppRegistry::Instance().ListApps(); }

}  // namespace firebase
