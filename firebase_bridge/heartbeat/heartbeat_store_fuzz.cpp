// Reads arbitrary file contents through HeartbeatStore::Read. Whatever the bytes, Read must
// succeed with either the empty record or a record that survives a write and a second read
// unchanged, without any sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "firebase_bridge/heartbeat/heartbeat_store.h"
#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"

namespace {

using firebase::heartbeat::HeartbeatStore;
using firebase::heartbeat::StoredHeartbeats;

struct Fixture {
  firebase::heartbeat::TempFolder folder;
  std::filesystem::path file = folder.path() / "heartbeats-fuzz";
  firebase::Logger logger{firebase::SystemLogger::Instance()};
  HeartbeatStore store{file.native(), file.native(), logger};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;  // one file for the whole run, removed at exit
  const std::vector<uint8_t> bytes(data, data + size);
  firebase::heartbeat::WriteFileBytes(fixture.file, bytes);

  StoredHeartbeats read{"stale", {{"stale", {"stale"}}}};
  if (!fixture.store.Read(read)) std::abort();

  StoredHeartbeats parsed;
  if (HeartbeatStore::Parse(bytes.data(), bytes.size(), parsed)) {
    if (!(read == parsed)) std::abort();
    // What was read writes back to bytes that read the same.
    const std::vector<uint8_t> rewritten = HeartbeatStore::Serialize(read);
    StoredHeartbeats again;
    if (!HeartbeatStore::Parse(rewritten.data(), rewritten.size(), again) || !(again == read)) {
      std::abort();
    }
  } else if (!(read == StoredHeartbeats())) {
    std::abort();
  }
  return 0;
}
