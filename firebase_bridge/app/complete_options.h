#ifndef FIREBASE_BRIDGE_APP_COMPLETE_OPTIONS_H_
#define FIREBASE_BRIDGE_APP_COMPLETE_OPTIONS_H_

#include "firebase_bridge/app/firebase_app_options.h"

namespace firebase {

// Fills an empty `app_id`, `api_key` or `project_id` of `options` from the configuration
// file in the working directory; the file is not read when all three are set, and no other
// field is taken from it. Returns whether all three are set afterwards, with an ERROR line
// when not.
bool CompleteOptions(FirebaseAppOptions& options);

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_APP_COMPLETE_OPTIONS_H_
