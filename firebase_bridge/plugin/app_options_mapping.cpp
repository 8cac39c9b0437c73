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

const std::string* PresentIfNotEmpty(const std::string& value) {
  return value.empty() ? nullptr : &value;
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

CoreFirebaseOptions::Fields AppOptionsFields(const firebase::FirebaseAppOptions& options) {
  // At their positions in the record's list; the others stay absent.
  CoreFirebaseOptions::Fields fields{};
  fields[CoreFirebaseOptions::kApiKeyPosition] = &options.api_key;
  fields[CoreFirebaseOptions::kAppIdPosition] = &options.app_id;
  fields[CoreFirebaseOptions::kMessagingSenderIdPosition] = &options.messaging_sender_id;
  fields[CoreFirebaseOptions::kProjectIdPosition] = &options.project_id;
  fields[CoreFirebaseOptions::kDatabaseUrlPosition] = PresentIfNotEmpty(options.database_url);
  fields[CoreFirebaseOptions::kStorageBucketPosition] = PresentIfNotEmpty(options.storage_bucket);
  // The tracking ID stays with the app; the Dart side is never sent it.
  return fields;
}

CoreFirebaseOptions FromAppOptions(const firebase::FirebaseAppOptions& options) {
  return CoreFirebaseOptions::FromFields(AppOptionsFields(options));
}

}  // namespace firebase_core_windows
