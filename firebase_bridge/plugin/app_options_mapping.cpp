#include "firebase_bridge/plugin/app_options_mapping.h"

#include <optional>
#include <string>

namespace firebase_core_windows {

namespace {

// The runtime takes its text NUL-terminated; what follows a NUL never reaches it.
std::string AsRuntimeText(const std::string& value) { return std::string(value.c_str()); }

void SetIfPresent(const std::optional<std::string>& value, std::string& field) {
  if (value) field = AsRuntimeText(*value);
}

std::optional<std::string> PresentIfNotEmpty(const std::string& value) {
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

firebase::FirebaseAppOptions ToAppOptions(const CoreFirebaseOptions& record) {
  firebase::FirebaseAppOptions options;
  options.api_key = AsRuntimeText(record.api_key);
  options.app_id = AsRuntimeText(record.app_id);
  SetIfPresent(record.database_url, options.database_url);
  SetIfPresent(record.tracking_id, options.tracking_id);
  options.messaging_sender_id = AsRuntimeText(record.messaging_sender_id);
  options.project_id = AsRuntimeText(record.project_id);
  SetIfPresent(record.storage_bucket, options.storage_bucket);
  return options;
}

CoreFirebaseOptions FromAppOptions(const firebase::FirebaseAppOptions& options) {
  CoreFirebaseOptions record;
  record.api_key = options.api_key;
  record.app_id = options.app_id;
  record.messaging_sender_id = options.messaging_sender_id;
  record.project_id = options.project_id;
  record.database_url = PresentIfNotEmpty(options.database_url);
  // The tracking ID stays with the app; the Dart side is never sent it.
  record.storage_bucket = PresentIfNotEmpty(options.storage_bucket);
  return record;
}

}  // namespace firebase_core_windows
