#include "firebase_bridge/channel/core_firebase_options.h"

#include <utility>

namespace firebase_core_windows {

const std::array<CoreFirebaseOptions::RequiredField, 4> CoreFirebaseOptions::kRequiredFields = {
    &CoreFirebaseOptions::api_key,
    &CoreFirebaseOptions::app_id,
    &CoreFirebaseOptions::messaging_sender_id,
    &CoreFirebaseOptions::project_id,
};

// Element i belongs to list position 4 + i: `database_url` (i = 1) is entry 5 and `tracking_id` (i
// = 4) is entry 8.
const std::array<CoreFirebaseOptions::OptionalField, 10> CoreFirebaseOptions::kOptionalFields = {
    &CoreFirebaseOptions::extra_option_4,  &CoreFirebaseOptions::database_url,
    &CoreFirebaseOptions::storage_bucket,  &CoreFirebaseOptions::extra_option_7,
    &CoreFirebaseOptions::tracking_id,     &CoreFirebaseOptions::extra_option_9,
    &CoreFirebaseOptions::extra_option_10, &CoreFirebaseOptions::extra_option_11,
    &CoreFirebaseOptions::extra_option_12, &CoreFirebaseOptions::extra_option_13,
};

CoreFirebaseOptions::Fields CoreFirebaseOptions::fields() const {
  Fields values{};
  for (size_t i = 0; i < kRequiredFields.size(); ++i) values[i] = &(this->*kRequiredFields[i]);
  for (size_t i = 0; i < kOptionalFields.size(); ++i) {
    const std::optional<std::string>& value = this->*kOptionalFields[i];
    if (value) values[kRequiredFields.size() + i] = &*value;
  }
  return values;
}

CoreFirebaseOptions CoreFirebaseOptions::FromFields(const Fields& values) {
  CoreFirebaseOptions options;
  for (size_t i = 0; i < kRequiredFields.size(); ++i) {
    if (values[i] != nullptr) options.*kRequiredFields[i] = *values[i];
  }
  for (size_t i = 0; i < kOptionalFields.size(); ++i) {
    const std::string* value = values[kRequiredFields.size() + i];
    if (value != nullptr) options.*kOptionalFields[i] = *value;
  }
  return options;
}

std::optional<CoreFirebaseOptions> CoreFirebaseOptions::FromEncodableList(
    flutter::EncodableList&& list) {
  // Must come first, because the loops index up to entry 13 without further checks.
  if (list.size() < kFieldCount) return std::nullopt;
  CoreFirebaseOptions options;
  for (size_t i = 0; i < kRequiredFields.size(); ++i) {
    auto* text = std::get_if<std::string>(&list[i]);
    if (text == nullptr) return std::nullopt;
    // Strings move out before later entries are checked, so a list rejected at entry 2 has already
    // given up entries 0 and 1.
    options.*kRequiredFields[i] = std::move(*text);
  }
  for (size_t i = 0; i < kOptionalFields.size(); ++i) {
    flutter::EncodableValue& entry = list[kRequiredFields.size() + i];
    // Null leaves the field absent, while an empty string is stored as present.
    if (entry.IsNull()) continue;
    auto* text = std::get_if<std::string>(&entry);
    if (text == nullptr) return std::nullopt;
    options.*kOptionalFields[i] = std::move(*text);
  }
  return options;
}

}  // namespace firebase_core_windows
