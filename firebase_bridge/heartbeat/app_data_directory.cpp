/*
 * Resolves an app's data folder to a UTF-8 path, creating it level by level on request. The base
 * folder comes from the platform unless a test override is in force, and the app name is appended
 * beneath it. Failures return an empty string, with the reason passed through the error pointer.
 * Overrides are process-wide state behind one mutex, and each override object holds the value it
 * displaced until its destructor puts it back.
 */
#include "firebase_bridge/heartbeat/app_data_directory.h"

#include <mutex>

#include "firebase_bridge/heartbeat/app_data_directory_platform.h"
#include "firebase_bridge/heartbeat/native_path.h"

namespace firebase {
namespace heartbeat {
namespace {

std::mutex& OverrideLock() {
  static std::mutex lock;
  return lock;
}

// The base folder tests put in place of the platform's; empty when none.
std::optional<internal::AppDataBase>& CurrentOverride() {  // guarded by OverrideLock()
  static std::optional<internal::AppDataBase> current;
  return current;
}

// Installs the new override and hands back the old one in a single locked step, so no other thread
// can slip in between.
std::optional<internal::AppDataBase> SwapOverride(std::optional<internal::AppDataBase> next) {
  std::lock_guard<std::mutex> lock(OverrideLock());
  std::swap(CurrentOverride(), next);
  return next;
}

bool LookUpBaseFolder(NativePath* folder, std::string* error) {
  std::optional<internal::AppDataBase> base;
  {
    std::lock_guard<std::mutex> lock(OverrideLock());
    // Copied so that the lock is released before the platform lookup and the conversion run.
    base = CurrentOverride();
  }
  if (!base) return LookUpLocalAppDataFolder(folder, error);
  if (base->lookup_fails) {
    *error = LookupFailureText(base->error_code);
    return false;
  }
  return Utf8ToNative(base->folder, folder, error);
}

}  // namespace

std::string LookupFailureText(long error_code) {
  return "Failed to find the local application data directory (error code: " +
         std::to_string(error_code) + ")";
}

std::string AppDataDirectory(const std::string& app_name, bool should_create, std::string* error) {
  if (app_name.empty()) {
    *error = "AppDataDir failed: no app_name provided";
    return std::string();
  }
  if (app_name.find('\\') != std::string::npos) {
    *error = "AppDataDir failed: app_name should not contain backward slashes";
    return std::string();
  }

  NativePath path;
  if (!LookUpBaseFolder(&path, error)) return std::string();
  if (path.empty()) return std::string();
  // The UTF-8 form grows beside the native one: it is the result and names a folder that
  // cannot be created.
  std::string utf8_path;
  if (!NativeToUtf8(path, &utf8_path, error)) return std::string();

  if (!should_create) {
    // A name the platform cannot take fails here rather than in a later file call.
    NativePath native_name;
    if (!Utf8ToNative(app_name, &native_name, error)) return std::string();
    return utf8_path + "/" + app_name;
  }

  size_t start = 0;
  // Parents are created before children, and empty pieces are skipped: "a//b/" creates "a", then
  // "a/b". The last round may start at the very end of the name, where substr still gives an empty
  // piece. A failure at "b" leaves "a" on disk.
  while (start <= app_name.size()) {
    size_t end = app_name.find('/', start);
    if (end == std::string::npos) end = app_name.size();
    const std::string piece = app_name.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;

    NativePath native_piece;
    if (!Utf8ToNative(piece, &native_piece, error)) return std::string();
    path += NativePath(1, '/') + native_piece;
    utf8_path += "/" + piece;
    switch (CreateFolder(path)) {
      case CreateFolderResult::kReady:
        break;
      case CreateFolderResult::kNotAFolder:
        *error = "Could not create directory " + utf8_path + ": non-directory already exists";
        return std::string();
      case CreateFolderResult::kFailed:
        *error = "Could not create directory " + utf8_path;
        return std::string();
    }
  }
  return utf8_path;
}

ScopedAppDataBaseOverride::ScopedAppDataBaseOverride(const std::string& folder)
    : previous_(SwapOverride(internal::AppDataBase{folder, false, 0})) {}

ScopedAppDataBaseOverride::ScopedAppDataBaseOverride(LookupFailure failure)
    : previous_(SwapOverride(internal::AppDataBase{std::string(), true, failure.error_code})) {}

// Nested overrides must end in reverse order of creation: with A outside B, ending B brings A
// back, and ending A restores what preceded it.
ScopedAppDataBaseOverride::~ScopedAppDataBaseOverride() { SwapOverride(previous_); }

}  // namespace heartbeat
}  // namespace firebase
