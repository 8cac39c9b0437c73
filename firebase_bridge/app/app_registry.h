#ifndef FIREBASE_BRIDGE_APP_APP_REGISTRY_H_
#define FIREBASE_BRIDGE_APP_APP_REGISTRY_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "firebase_bridge/app/app.h"
#include "firebase_bridge/app/firebase_app_options.h"
#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/log/logger.h"

namespace firebase {

// The name of the default app, which ListApps gives last.
constexpr char kDefaultAppName[] = "__FIRAPP_DEFAULT";

// Every created app under its name, in byte-wise name order, each with its own logger. Apps
// are never removed, so an App* stays valid for the registry's life. The registry lock
// guards the entries; each lookup, listing and insertion holds it for its own duration only,
// and an insertion checks the name again, so a name has one app even when two threads
// create it at once.
class AppRegistry {
 public:
  // The process-wide registry, made on first use and kept until the process ends; its apps
  // register the core libraries with LibraryRegistry::Instance().
  static AppRegistry& Instance();

  // Its apps register the core libraries with `libraries` and key their heartbeat dates by its
  // agent string; `libraries` must outlive the registry.
  explicit AppRegistry(LibraryRegistry& libraries);
  AppRegistry(const AppRegistry&) = delete;
  AppRegistry& operator=(const AppRegistry&) = delete;

  // Returns the app called `name`; creates it when there is none. An existing app comes back
  // unchanged and `options` are dropped, with an ERROR line. A new app gets `options`
  // completed from the configuration file where an identifier is missing (null when that
  // fails, leaving no trace), and its heartbeat controller records one heartbeat.
  App* CreateApp(const FirebaseAppOptions& options, const std::string& name);

  // As CreateApp, with the options made by `make_options()` only when no app has the name, so
  // that a request for an existing app (the one a client repeats) converts no options.
  template <typename MakeOptions>
  App* CreateApp(const MakeOptions& make_options, const std::string& name) {
    if (App* existing = FindApp(name)) return Existing(*existing);
    return CreateApp(make_options(), name);
  }

  // The app of exactly that name, or null.
  App* FindApp(const std::string& name) const;

  // Every app in ascending name order, the default app last.
  std::vector<App*> ListApps() const;

 private:
  struct Entry {
    // Declared before the app, whose heartbeat worker logs through it: the app goes first.
    std::unique_ptr<Logger> logger;
    std::unique_ptr<App> app;
  };

  // Writes that `app` exists already and returns it.
  static App* Existing(App& app);

  // Inserts `app` and returns its new logger; null, dropping `app`, when its name is taken.
  Logger* Insert(std::unique_ptr<App> app);

  LibraryRegistry& libraries_;
  std::map<std::string, Entry> entries_;  // guarded by RegistryLock()
  App* default_app_ = nullptr;            // guarded by RegistryLock()
};

// The process-wide registry's operations, as the Firebase core plugin uses them.
App* CreateApp(const FirebaseAppOptions& options, const std::string& name);
App* FindApp(const std::string& name);
std::vector<App*> ListApps();

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_APP_APP_REGISTRY_H_
