#ifndef FIREBASE_BRIDGE_CHANNEL_CORE_FIREBASE_OPTIONS_H_
#define FIREBASE_BRIDGE_CHANNEL_CORE_FIREBASE_OPTIONS_H_

#include <array>
#include <optional>
#include <string>

#include "flutter/encodable_value.h"

namespace firebase_core_windows {

// The options of one Firebase app as the Dart side sends and receives them: the record with
// custom type byte 129, a 14-entry list in field order. The optional fields tell an absent
// value (null on the wire) from a present, empty one.
struct CoreFirebaseOptions {
  std::string api_key;
  std::string app_id;
  std::string messaging_sender_id;
  std::string project_id;
  std::optional<std::string> extra_option_4;
  std::optional<std::string> database_url;
  std::optional<std::string> storage_bucket;
  std::optional<std::string> extra_option_7;
  std::optional<std::string> tracking_id;
  std::optional<std::string> extra_option_9;
  std::optional<std::string> extra_option_10;
  std::optional<std::string> extra_option_11;
  std::optional<std::string> extra_option_12;
  std::optional<std::string> extra_option_13;

  // Number of list entries the record is written with and needs when read.
  static constexpr size_t kFieldCount = 14;

  using RequiredField = std::string CoreFirebaseOptions::*;
  using OptionalField = std::optional<std::string> CoreFirebaseOptions::*;
  // The fields in list order: positions 0 to 3, then 4 to 13.
  static const std::array<RequiredField, 4> kRequiredFields;
  static const std::array<OptionalField, 10> kOptionalFields;

  // The values in list order, each pointing at its text or null when absent: what the codec
  // writes. Text held elsewhere (an app's own options) can be written this way uncopied.
  using Fields = std::array<const std::string*, kFieldCount>;
  // The positions in that list of the fields an app's own options fill.
  static constexpr size_t kApiKeyPosition = 0;
  static constexpr size_t kAppIdPosition = 1;
  static constexpr size_t kMessagingSenderIdPosition = 2;
  static constexpr size_t kProjectIdPosition = 3;
  static constexpr size_t kDatabaseUrlPosition = 5;
  static constexpr size_t kStorageBucketPosition = 6;
  Fields fields() const;

  // The record holding copies of `values`; a null required field is left empty.
  static CoreFirebaseOptions FromFields(const Fields& values);

  // The record held by `list`, or none when the list breaks the record's rules (fewer than
  // 14 entries, a required entry that is no string, an optional one that is neither null nor
  // a string). Entries after the fourteenth are ignored. The strings are moved out.
  static std::optional<CoreFirebaseOptions> FromEncodableList(flutter::EncodableList&& list);
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_CORE_FIREBASE_OPTIONS_H_
