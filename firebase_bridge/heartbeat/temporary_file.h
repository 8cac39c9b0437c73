#ifndef FIREBASE_BRIDGE_HEARTBEAT_TEMPORARY_FILE_H_
#define FIREBASE_BRIDGE_HEARTBEAT_TEMPORARY_FILE_H_

#include "firebase_bridge/heartbeat/native_path.h"

namespace firebase {
namespace heartbeat {

// The temporary files that a write of a heartbeat file makes beside it:
// "<file name>.tmp-<process id>-<thread id>", unique to the writing process and thread. A file
// name too long to leave room for that suffix within kMaxFileNameUnits is shortened first, as
// FitFileName does, so that the temporary file can be made.

// The calling thread's temporary file for `path`, in the extended-length form when `path` has
// it or when the temporary path alone is long enough to need it (LongPathForm).
NativePath TemporaryPathFor(const NativePath& path);

// Removes the temporary files of `path` whose process no longer runs (one killed mid-write
// leaves its file behind). Those of running processes, this one included, stay: they may be
// writing. Files that cannot be listed or removed are left as they are.
void RemoveLeftoverTemporaryFiles(const NativePath& path);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_TEMPORARY_FILE_H_
