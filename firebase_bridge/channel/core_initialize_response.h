#ifndef FIREBASE_BRIDGE_CHANNEL_CORE_INITIALIZE_RESPONSE_H_
#define FIREBASE_BRIDGE_CHANNEL_CORE_INITIALIZE_RESPONSE_H_

#include <optional>
#include <string>

#include "firebase_bridge/channel/core_firebase_options.h"
#include "flutter/encodable_value.h"

namespace firebase_core_windows {

// What the host reports about one app: the record with custom type byte 130, a 4-entry list
// [name, options record (a nested 129 record), optional flag, plugin values].
struct CoreInitializeResponse {
  std::string name;
  CoreFirebaseOptions options;
  std::optional<bool> optional_flag;
  // Values of other Firebase plugins, keyed by their registered names.
  flutter::EncodableMap plugin_values;

  static constexpr size_t kFieldCount = 4;

  // The record held by `list`, or none when it breaks the record's rules: fewer than four
  // entries, entry 3 no map, entry 1 no custom value holding options, entry 0 no string,
  // entry 2 neither null nor a bool. Entries after the fourth are ignored. The entries are
  // moved out.
  static std::optional<CoreInitializeResponse> FromEncodableList(flutter::EncodableList&& list);
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_CORE_INITIALIZE_RESPONSE_H_
