#ifndef FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_TEST_FILES_H_
#define FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_TEST_FILES_H_

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "firebase_bridge/heartbeat/heartbeat_store.h"

namespace firebase {
namespace heartbeat {

// Test support for the heartbeat file tests: whole-file bytes and their hex form.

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

#endif  // FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_TEST_FILES_H_
