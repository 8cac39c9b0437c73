#ifndef FIREBASE_BRIDGE_APP_LIBRARY_REGISTRY_H_
#define FIREBASE_BRIDGE_APP_LIBRARY_REGISTRY_H_

#include <map>
#include <string>

namespace firebase {

// The libraries that make up the running Firebase stack, each with its version, and the
// agent string derived from them: "name/version" pairs in byte-wise name order, joined by
// one space. Every operation holds the registry lock for its whole duration.
class LibraryRegistry {
 public:
  // The process-wide registry, made on first use and kept until the process ends.
  static LibraryRegistry& Instance();

  LibraryRegistry() = default;
  LibraryRegistry(const LibraryRegistry&) = delete;
  LibraryRegistry& operator=(const LibraryRegistry&) = delete;

  // Stores `version` for `name`. Replacing a different non-empty version writes a WARNING.
  void RegisterLibrary(const std::string& name, const std::string& version);

  // Registers the runtime's five core libraries, once for the registry's life.
  void RegisterCoreLibraries();

  // A complete copy of the agent string, taken under the registry lock.
  std::string GetAgentString() const;

 private:
  void RebuildAgentString();

  std::map<std::string, std::string> libraries_;  // guarded by the registry lock
  std::string agent_string_;                      // guarded by the registry lock
  bool core_libraries_registered_ = false;        // guarded by the registry lock
};

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_APP_LIBRARY_REGISTRY_H_
