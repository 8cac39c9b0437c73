#ifndef FIREBASE_BRIDGE_HEARTBEAT_TESTING_HEARTBEAT_TEST_FILES_H_
#define FIREBASE_BRIDGE_HEARTBEAT_TESTING_HEARTBEAT_TEST_FILES_H_

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "firebase_bridge/heartbeat/heartbeat_store.h"

namespace firebase {
namespace heartbeat {

// Test support for the heartbeat file tests: whole-file bytes and their hex form.
//
// Where a test's heartbeat files go: a HeartbeatController fixes its file's path when it is
// constructed, so a ScopedAppDataBaseOverride (app_data_directory.h) on a TempFolder must be
// alive by then to keep the file out of the user's real folder.
//
// When a test's records are on disk: destroying the controller finishes every record already
// queued. A test that cannot destroy it (an app the app registry keeps) calls
// WaitUntilIdleForTesting() before reading the file.

// The file's bytes; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::string ToHex(const std::vector<uint8_t>& bytes);
// Names of the entries of `folder`, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

// Shows a record readably in test failures.
void PrintTo(const StoredHeartbeats& heartbeats, std::ostream* out);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_TESTING_HEARTBEAT_TEST_FILES_H_
