#ifndef FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_FILE_H_
#define FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_FILE_H_

#include <cstdint>
#include <vector>

#include "firebase_bridge/heartbeat/native_path.h"

namespace firebase {
namespace heartbeat {

// The file calls of the heartbeat store. Nothing is locked: every open lets other readers
// and writers in (and, on Windows, lets the file be renamed over meanwhile, so that our own
// reads never stop another write's rename).

// Creates `path` as an empty file when it is missing; an existing file is left untouched.
bool CreateFileIfMissing(const NativePath& path);

enum class FileReadResult { kRead, kCannotOpen, kTooLarge, kUnknownSize };

// Reads the whole file into `contents`, unless it is larger than `max_size` bytes.
FileReadResult ReadWholeFile(const NativePath& path, int64_t max_size,
                             std::vector<uint8_t>* contents);

enum class FileReplaceResult { kReplaced, kCannotCreateTemporary, kWriteFailed, kCannotRename };

// Replaces `path` with a file holding `contents` in one rename, from a temporary file in the
// same folder whose name is unique to this process and thread; temporary files of `path`
// left by processes that no longer run are removed first. When another program's open
// handle refuses the rename (Windows), `contents` are written into the file in place
// instead. kReplaced: `path` holds `contents`. Otherwise no temporary file remains, and
// `path` is as it was unless the write in place failed part-way (kWriteFailed).
FileReplaceResult ReplaceFileContents(const NativePath& path, const std::vector<uint8_t>& contents);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_FILE_H_
