#ifndef FIREBASE_BRIDGE_CONFIG_GOOGLE_SERVICES_SCHEMA_H_
#define FIREBASE_BRIDGE_CONFIG_GOOGLE_SERVICES_SCHEMA_H_

// The text of google_services.fbs, embedded at build time from the same file that the
// generated accessors and verifier come from, NUL-terminated.
extern const char kGoogleServicesFbs[];

#endif  // FIREBASE_BRIDGE_CONFIG_GOOGLE_SERVICES_SCHEMA_H_
