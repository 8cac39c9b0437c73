#ifndef FIREBASE_BRIDGE_CONFIG_CONFIG_TEST_SUPPORT_H_
#define FIREBASE_BRIDGE_CONFIG_CONFIG_TEST_SUPPORT_H_

#include <ostream>
#include <string>

#include "firebase_bridge/app/firebase_app_options.h"

namespace firebase {

// Test support for everything that reads configuration files: the process-log lines that
// loading writes, and a readable form of options for failed expectations.

inline constexpr const char kWarnDatabaseUrl[] =
    "WARNING: Database URL not set in the Firebase config.";
inline constexpr const char kWarnStorageBucket[] =
    "WARNING: Storage bucket not set in the Firebase config.";
inline constexpr const char kWarnProjectId[] =
    "WARNING: Project ID not set in the Firebase config.";
inline constexpr const char kWarnApiKey[] = "WARNING: API key not set in the Firebase config.";
inline constexpr const char kWarnAppId[] = "WARNING: App ID not set in the Firebase config.";
inline constexpr const char kNoProjectInfo[] =
    "ERROR: 'project_info' not found in Firebase config.";
inline constexpr const char kNoClient[] =
    "ERROR: 'client' data (oauth client ID, API key etc.) not found in Firebase config.";
inline constexpr const char kNoConfigFile[] =
    "ERROR: Unable to load Firebase app options ([google-services-desktop.json, "
    "google-services.json] are missing or malformed)";

// A position in the parser's messages, written the way the platform's compilers do.
inline std::string ParserPosition(int line, int column) {
#if defined(_WIN32)
  return "(" + std::to_string(line) + ", " + std::to_string(column) + ")";
#else
  return std::to_string(line) + ": " + std::to_string(column);
#endif
}

// The line for a document the parser refuses at `line` and `column` with `message`.
inline std::string ParseErrorLine(int line, int column, const std::string& message) {
  return "ERROR: Failed to parse Firebase config: " + ParserPosition(line, column) +
         ": error: " + message + ". Check the config string passed to App::CreateFromJsonConfig()";
}

inline void PrintTo(const FirebaseAppOptions& options, std::ostream* out) {
  *out << "{package_name=\"" << options.package_name << "\", api_key=\"" << options.api_key
       << "\", app_id=\"" << options.app_id << "\", database_url=\"" << options.database_url
       << "\", tracking_id=\"" << options.tracking_id << "\", messaging_sender_id=\""
       << options.messaging_sender_id << "\", storage_bucket=\"" << options.storage_bucket
       << "\", project_id=\"" << options.project_id << "\"}";
}

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_CONFIG_CONFIG_TEST_SUPPORT_H_
