#ifndef FIREBASE_BRIDGE_HEARTBEAT_APP_DATA_DIRECTORY_PLATFORM_H_
#define FIREBASE_BRIDGE_HEARTBEAT_APP_DATA_DIRECTORY_PLATFORM_H_

#include <string>

#include "firebase_bridge/heartbeat/native_path.h"

namespace firebase {
namespace heartbeat {

// The platform side of AppDataDirectory, one implementation per platform.

// The error text of a failed lookup that reported `error_code`.
std::string LookupFailureText(long error_code);

// The user's local application-data folder. False with `error` set when the lookup fails; an
// empty folder with true when the platform has none.
bool LookUpLocalAppDataFolder(NativePath* folder, std::string* error);

enum class CreateFolderResult { kReady, kNotAFolder, kFailed };

// Creates the folder `path`; kReady also when it exists already.
CreateFolderResult CreateFolder(const NativePath& path);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_APP_DATA_DIRECTORY_PLATFORM_H_
