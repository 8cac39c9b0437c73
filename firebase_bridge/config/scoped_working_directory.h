#ifndef FIREBASE_BRIDGE_CONFIG_SCOPED_WORKING_DIRECTORY_H_
#define FIREBASE_BRIDGE_CONFIG_SCOPED_WORKING_DIRECTORY_H_

#include <filesystem>
#include <string>

namespace firebase {

// Test support: while alive, the process works in a new empty folder (its name holds
// non-ASCII letters); the previous working directory comes back and the folder is removed
// at the end.
class ScopedWorkingDirectory {
 public:
  ScopedWorkingDirectory();
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  // Writes `bytes` to the file of UTF-8 name `name` in the folder, replacing it.
  void WriteFile(const std::string& name, const std::string& bytes) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_CONFIG_SCOPED_WORKING_DIRECTORY_H_
