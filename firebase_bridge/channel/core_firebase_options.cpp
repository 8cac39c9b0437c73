#include "firebase_bridge/channel/core_firebase_options.h"

#include <array>

namespace firebase_core_windows {

namespace {

using OptionalField = std::optional<std::string> CoreFirebaseOptions::*;

// The optional fields at list positions 4 to 13.
constexpr std::array<OptionalField, 10> kOptionalFields = {
    &CoreFirebaseOptions::extra_option_4,  &CoreFirebaseOptions::database_url,
    &CoreFirebaseOptions::storage_bucket,  &CoreFirebaseOptions::extra_option_7,
    &CoreFirebaseOptions::tracking_id,     &CoreFirebaseOptions::extra_option_9,
    &CoreFirebaseOptions::extra_option_10, &CoreFirebaseOptions::extra_option_11,
    &CoreFirebaseOptions::extra_option_12, &CoreFirebaseOptions::extra_option_13,
};

}  // namespace

flutter::EncodableList CoreFirebaseOptions::ToEncodableList() const {
  flutter::EncodableList list;
  list.reserve(kFieldCount);
  list.emplace_back(api_key);
  list.emplace_back(app_id);
  list.emplace_back(messaging_sender_id);
  list.emplace_back(project_id);
  for (OptionalField field : kOptionalFields) {
    const std::optional<std::string>& value = this->*field;
    list.push_back(value ? flutter::EncodableValue(*value) : flutter::EncodableValue());
  }
  return list;
}

std::optional<CoreFirebaseOptions> CoreFirebaseOptions::FromEncodableList(
    const flutter::EncodableList& list) {
  if (list.size() < kFieldCount) return std::nullopt;
  CoreFirebaseOptions options;
  std::string* required[] = {&options.api_key, &options.app_id, &options.messaging_sender_id,
                             &options.project_id};
  for (size_t i = 0; i < 4; ++i) {
    const auto* text = std::get_if<std::string>(&list[i]);
    if (text == nullptr) return std::nullopt;
    *required[i] = *text;
  }
  for (size_t i = 0; i < kOptionalFields.size(); ++i) {
    const flutter::EncodableValue& entry = list[4 + i];
    if (entry.IsNull()) continue;
    const auto* text = std::get_if<std::string>(&entry);
    if (text == nullptr) return std::nullopt;
    options.*kOptionalFields[i] = *text;
  }
  return options;
}

}  // namespace firebase_core_windows
