#ifndef FIREBASE_BRIDGE_APP_REGISTRY_LOCK_H_
#define FIREBASE_BRIDGE_APP_REGISTRY_LOCK_H_

#include <mutex>

namespace firebase {

// The one process-wide recursive lock that guards the library registry and the app
// registry. A thread that holds it may take it again.
std::recursive_mutex& RegistryLock();

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_APP_REGISTRY_LOCK_H_
