#include "firebase_bridge/app/registry_lock.h"

namespace firebase {

std::recursive_mutex& RegistryLock() {
  // Never destroyed: heartbeat workers may still take it while the process exits.
  static std::recursive_mutex* lock = new std::recursive_mutex();
  return *lock;
}

}  // namespace firebase
