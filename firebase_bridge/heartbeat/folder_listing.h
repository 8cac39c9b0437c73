#ifndef FIREBASE_BRIDGE_HEARTBEAT_FOLDER_LISTING_H_
#define FIREBASE_BRIDGE_HEARTBEAT_FOLDER_LISTING_H_

#include <vector>

#include "firebase_bridge/heartbeat/native_path.h"

namespace firebase {
namespace heartbeat {

// The names of the files (not folders) in `folder` whose names start with `prefix`; empty
// when the folder cannot be read. The system does the matching where it can, so a folder
// of thousands of heartbeat files is not handed over name by name.
std::vector<NativePath> FileNamesStartingWith(const NativePath& folder, const NativePath& prefix);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_FOLDER_LISTING_H_
