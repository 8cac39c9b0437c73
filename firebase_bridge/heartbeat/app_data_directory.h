#ifndef FIREBASE_BRIDGE_HEARTBEAT_APP_DATA_DIRECTORY_H_
#define FIREBASE_BRIDGE_HEARTBEAT_APP_DATA_DIRECTORY_H_

#include <optional>
#include <string>

namespace firebase {
namespace heartbeat {

namespace internal {
// What stands in for the platform's local application-data folder.
struct AppDataBase {
  std::string folder;  // UTF-8; used unless lookup_fails
  bool lookup_fails;   // the lookup reports error_code instead
  long error_code;
};
}  // namespace internal

// Returns the UTF-8 path of the folder `app_name` below the user's local application-data
// folder (on Windows the known folder FOLDERID_LocalAppData, as Windows returns it; elsewhere
// $XDG_DATA_HOME, else $HOME/.local/share), joined with "/". With `should_create`, every
// "/"-separated piece of `app_name` is created as a folder when missing. On failure returns
// the empty path and sets `error` to the reason; `error` is left untouched on success.
std::string AppDataDirectory(const std::string& app_name, bool should_create, std::string* error);

// Test seam, in both builds: while alive, AppDataDirectory uses another base folder in place
// of the platform's local application-data folder (or reports a failed lookup). Process-wide;
// the previous setting comes back when it is destroyed, so scopes may nest. Make it before the
// code under test looks up the folder (a HeartbeatController does so once, when constructed):
//
//   ScopedAppDataBaseOverride base(temp_folder);   // UTF-8 path of an existing folder
//   HeartbeatController controller(".app", logger, dates);
//   // -> temp_folder + "/firebase-heartbeat/heartbeats-app"
class ScopedAppDataBaseOverride {
 public:
  // The base folder becomes `folder` (UTF-8, the platform's own separators).
  explicit ScopedAppDataBaseOverride(const std::string& folder);

  // A failed lookup of the base folder that reports `error_code`, as a failing
  // SHGetKnownFolderPath would.
  struct LookupFailure {
    long error_code;
  };
  explicit ScopedAppDataBaseOverride(LookupFailure failure);

  ~ScopedAppDataBaseOverride();

  ScopedAppDataBaseOverride(const ScopedAppDataBaseOverride&) = delete;
  ScopedAppDataBaseOverride& operator=(const ScopedAppDataBaseOverride&) = delete;

 private:
  std::optional<internal::AppDataBase> previous_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_APP_DATA_DIRECTORY_H_
