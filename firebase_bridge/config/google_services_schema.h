#ifndef FIREBASE_BRIDGE_CONFIG_GOOGLE_SERVICES_SCHEMA_H_
#define FIREBASE_BRIDGE_CONFIG_GOOGLE_SERVICES_SCHEMA_H_

#include <flatbuffers/idl.h>

// The text of google_services.fbs, embedded at build time from the same file that the
// generated accessors and verifier come from, NUL-terminated.
extern const char kGoogleServicesFbs[];

// How configuration files are parsed against that schema, by the loader and by everything
// that checks or measures it: project descriptions carry many keys the runtime has no use
// for, at every level, and those are skipped.
inline flatbuffers::IDLOptions GoogleServicesParserOptions() {
  flatbuffers::IDLOptions options;
  options.skip_unexpected_fields_in_json = true;
  return options;
}

#endif  // FIREBASE_BRIDGE_CONFIG_GOOGLE_SERVICES_SCHEMA_H_
