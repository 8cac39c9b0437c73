/*
 * Keeps a map from library name to version and a cached agent string rendered from it. A
 * registration updates the map and rebuilds the string in the same locked step, so readers copy a
 * finished string. Registering the core set takes the lock and then calls the single registration,
 * which takes it again; this nesting is why the lock has to be recursive.
 */
#include "firebase_bridge/app/library_registry.h"

#include <mutex>

#include "firebase_bridge/app/registry_lock.h"
#include "firebase_bridge/log/system_logger.h"

namespace firebase {
namespace {

struct CoreLibrary {
  const char* name;
  const char* version;
};

constexpr CoreLibrary kCoreLibraries[] = {
    {"fire-cpp", "13.9.0"},
    {"fire-cpp-os", "windows"},
    {"fire-cpp-arch", "x86_64"},
    {"fire-cpp-stl", "MD"},
    {"fire-cpp-buildsrc", "github_action_built"},
};

}  // namespace

LibraryRegistry& LibraryRegistry::Instance() {
  static LibraryRegistry* instance = new LibraryRegistry();
  return *instance;
}

void LibraryRegistry::RegisterLibrary(const std::string& name, const std::string& version) {
  std::lock_guard<std::recursive_mutex> hold(RegistryLock());
  auto found = libraries_.find(name);
  bool changed = true;
  // An empty stored version counts as not yet registered: it is replaced without a warning, and
  // `changed` stays true so the string is rebuilt.
  if (found != libraries_.end() && !found->second.empty()) {
    if (found->second == version) {
      changed = false;
    } else {
      SystemLogger::Instance().Log(
          kLogLevelWarning,
          "Library %s is already registered with version %s. This will be overridden with "
          "version %s.",
          name.c_str(), found->second.c_str(), version.c_str());
    }
  }
  libraries_[name] = version;
  if (changed) RebuildAgentString();
}

void LibraryRegistry::RegisterCoreLibraries() {
  std::lock_guard<std::recursive_mutex> hold(RegistryLock());
  // The flag, not the map, decides: a core entry overridden later keeps its new version when this
  // runs again.
  if (core_libraries_registered_) return;
  for (const CoreLibrary& library : kCoreLibraries) {
    RegisterLibrary(library.name, library.version);
  }
  core_libraries_registered_ = true;
}

std::string LibraryRegistry::GetAgentString() const {
  std::lock_guard<std::recursive_mutex> hold(RegistryLock());
  return agent_string_;
}

void LibraryRegistry::RebuildAgentString() {
  agent_string_.clear();
  for (const auto& [name, version] : libraries_) {
    if (!agent_string_.empty()) agent_string_ += ' ';
    agent_string_ += name;
    agent_string_ += '/';
    agent_string_ += version;
  }
}

}  // namespace firebase
