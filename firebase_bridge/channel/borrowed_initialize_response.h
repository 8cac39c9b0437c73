#ifndef FIREBASE_BRIDGE_CHANNEL_BORROWED_INITIALIZE_RESPONSE_H_
#define FIREBASE_BRIDGE_CHANNEL_BORROWED_INITIALIZE_RESPONSE_H_

#include <string_view>

#include "firebase_bridge/channel/core_firebase_options.h"
#include "flutter/encodable_value.h"

namespace firebase_core_windows {

// An app's description written as the same record as CoreInitializeResponse (custom type
// byte 130), from a name and options that someone else holds: a reply that describes every
// app of the process then copies none of their text, which would cost more than writing it.
// The text viewed must stay valid until the value is written (an app's name and options do for
// as long as the app). The optional flag is written absent. Decoding the record gives a
// CoreInitializeResponse, never this.
struct BorrowedInitializeResponse {
  std::string_view name;
  CoreFirebaseOptions::Fields options{};
  // Values of other Firebase plugins, keyed by their registered names.
  flutter::EncodableMap plugin_values;
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_BORROWED_INITIALIZE_RESPONSE_H_
