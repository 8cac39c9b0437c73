#ifndef FIREBASE_BRIDGE_APP_FIREBASE_APP_OPTIONS_H_
#define FIREBASE_BRIDGE_APP_FIREBASE_APP_OPTIONS_H_

#include <string>

namespace firebase {

// The identifiers and endpoints that name one Firebase app, as UTF-8 text; the empty text
// means unset. An app cannot be created without `api_key`, `app_id` and `project_id`.
struct FirebaseAppOptions {
  std::string package_name;
  std::string api_key;
  std::string app_id;
  std::string database_url;
  std::string tracking_id;
  std::string messaging_sender_id;
  std::string storage_bucket;
  std::string project_id;
};

inline bool operator==(const FirebaseAppOptions& a, const FirebaseAppOptions& b) {
  return a.package_name == b.package_name && a.api_key == b.api_key && a.app_id == b.app_id &&
         a.database_url == b.database_url && a.tracking_id == b.tracking_id &&
         a.messaging_sender_id == b.messaging_sender_id && a.storage_bucket == b.storage_bucket &&
         a.project_id == b.project_id;
}

inline bool operator!=(const FirebaseAppOptions& a, const FirebaseAppOptions& b) {
  return !(a == b);
}

}  // namespace firebase

#endif  // FIREBASE_BRIDGE_APP_FIREBASE_APP_OPTIONS_H_
