// The POSIX stand-in for the local application-data folder: the XDG data folder.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "firebase_bridge/heartbeat/app_data_directory_platform.h"
#include "firebase_bridge/heartbeat/native_path.h"

namespace firebase {
namespace heartbeat {

bool Utf8ToNative(const std::string& text, NativePath* out, std::string* /*error*/) {
  *out = text;
  return true;
}

bool NativeToUtf8(const NativePath& text, std::string* out, std::string* /*error*/) {
  *out = text;
  return true;
}

NativePath LongPathForm(const NativePath& path) { return path; }

bool LookUpLocalAppDataFolder(NativePath* folder, std::string* /*error*/) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') {
    *folder = data_home;
    return true;
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    *folder = std::string(home) + "/.local/share";
  } else {
    folder->clear();
  }
  return true;
}

CreateFolderResult CreateFolder(const NativePath& path) {
  if (mkdir(path.c_str(), 0777) == 0) return CreateFolderResult::kReady;
  if (errno != EEXIST) return CreateFolderResult::kFailed;
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return CreateFolderResult::kReady;
  return CreateFolderResult::kNotAFolder;
}

}  // namespace heartbeat
}  // namespace firebase
