#ifndef FIREBASE_BRIDGE_HEARTBEAT_FILE_TURNS_H_
#define FIREBASE_BRIDGE_HEARTBEAT_FILE_TURNS_H_

#include <memory>
#include <mutex>

#include "firebase_bridge/heartbeat/native_path.h"

namespace firebase {
namespace heartbeat {

// One lock per file path, process-wide, so that the users of one file take turns: apps whose
// heartbeat keys come out alike share one file, and one app's read and write must not
// overlap another's.
class FileTurns {
 public:
  // The lock of `path`: every holder of the same path gets the same lock. It is forgotten
  // when its last holder lets go.
  static std::shared_ptr<std::mutex> LockFor(const NativePath& path);
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_FILE_TURNS_H_
