#ifndef FIREBASE_BRIDGE_HEARTBEAT_TESTING_TEMP_FOLDER_H_
#define FIREBASE_BRIDGE_HEARTBEAT_TESTING_TEMP_FOLDER_H_

#include <filesystem>
#include <string>

namespace firebase {
namespace heartbeat {

// Test support: a new empty folder below the system's temporary folder, removed with all it
// holds when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path as UTF-8, in the platform's own form.
  std::string utf8() const;

 private:
  std::filesystem::path path_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_TESTING_TEMP_FOLDER_H_
