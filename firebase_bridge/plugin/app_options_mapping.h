#ifndef FIREBASE_BRIDGE_PLUGIN_APP_OPTIONS_MAPPING_H_
#define FIREBASE_BRIDGE_PLUGIN_APP_OPTIONS_MAPPING_H_

#include "firebase_bridge/app/firebase_app_options.h"
#include "firebase_bridge/channel/core_firebase_options.h"

namespace firebase_core_windows {

// The runtime's options from the channel record: the four required fields always, the
// database URL, tracking ID and storage bucket when present (also when empty); nothing else.
// Values go over as NUL-terminated text, so each is cut at its first NUL.
firebase::FirebaseAppOptions ToAppOptions(const CoreFirebaseOptions& record);

// The channel record sent back for an app, as fields that point into `options`: the four
// required fields, the database URL and storage bucket when not empty; every other optional
// field, the tracking ID included, absent.
CoreFirebaseOptions::Fields AppOptionsFields(const firebase::FirebaseAppOptions& options);

// The same record holding its own copies.
CoreFirebaseOptions FromAppOptions(const firebase::FirebaseAppOptions& options);

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_PLUGIN_APP_OPTIONS_MAPPING_H_
