#include "firebase_bridge/app/complete_options.h"

#include <string>

#include "firebase_bridge/config/config_loader.h"
#include "firebase_bridge/log/system_logger.h"

namespace firebase {
namespace {

bool HasRequiredFields(const FirebaseAppOptions& options) {
  return !options.app_id.empty() && !options.api_key.empty() && !options.project_id.empty();
}

void FillIfEmpty(std::string& field, const std::string& value) {
  if (field.empty()) field = value;
}

}  // namespace

bool CompleteOptions(FirebaseAppOptions& options) {
  if (!HasRequiredFields(options)) {
    // The file fills a scratch record; only the three identifiers an app cannot do without
    // are taken over, so what the caller set explicitly always wins.
    FirebaseAppOptions from_file;
    if (LoadDefaultOptions(from_file)) {
      FillIfEmpty(options.app_id, from_file.app_id);
      FillIfEmpty(options.api_key, from_file.api_key);
      FillIfEmpty(options.project_id, from_file.project_id);
    } else {
      SystemLogger::Instance().Log(
          kLogLevelError,
          "Failed to load default options when attempting to populate missing fields");
    }
  }
  if (!HasRequiredFields(options)) {
    SystemLogger::Instance().Log(
        kLogLevelError, "App ID, API key, and Project ID must be specified in App options.");
    return false;
  }
  return true;
}

}  // namespace firebase
