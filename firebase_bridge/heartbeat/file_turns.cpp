#include "firebase_bridge/heartbeat/file_turns.h"

#include <map>

namespace firebase {
namespace heartbeat {
namespace {

struct Locks {
  std::mutex lock;                                          // the file turns lock
  std::map<NativePath, std::weak_ptr<std::mutex>> by_path;  // guarded by lock
};

// Made on first use and never destroyed: a controller that outlives static destruction still
// lets go of its lock.
Locks& AllLocks() {
  static Locks* const locks = new Locks();
  return *locks;
}

}  // namespace

std::shared_ptr<std::mutex> FileTurns::LockFor(const NativePath& path) {
  Locks& locks = AllLocks();
  std::lock_guard<std::mutex> guard(locks.lock);
  std::weak_ptr<std::mutex>& entry = locks.by_path[path];
  if (std::shared_ptr<std::mutex> shared = entry.lock()) return shared;
  std::shared_ptr<std::mutex> made(new std::mutex(), [path](std::mutex* file_lock) {
    // Runs when the last holder lets go, long after LockFor returned: it takes the table's
    // lock anew.
    Locks& table = AllLocks();
    std::lock_guard<std::mutex> table_guard(table.lock);
    // The path may have a new lock by now, made after this one's last holder let go.
    const auto found = table.by_path.find(path);
    if (found != table.by_path.end() && found->second.expired()) table.by_path.erase(found);
    delete file_lock;
  });
  entry = made;
  return made;
}

}  // namespace heartbeat
}  // namespace firebase
