#include "firebase_bridge/heartbeat/heartbeat_store.h"

#include "firebase_bridge/heartbeat/file_turns.h"
#include "firebase_bridge/heartbeat/heartbeat_file.h"
#include "flatbuffers/flatbuffers.h"
#include "heartbeat_storage_generated.h"

namespace firebase {
namespace heartbeat {

HeartbeatStore::HeartbeatStore(const std::string& utf8_path, const NativePath& path, Logger& logger)
    : utf8_path_(utf8_path), path_(path), logger_(logger), file_lock_(FileTurns::LockFor(path)) {}

std::unique_lock<std::mutex> HeartbeatStore::TakeTurn() const {
  return std::unique_lock<std::mutex>(*file_lock_);
}

bool HeartbeatStore::Read(StoredHeartbeats& heartbeats) const {
  std::vector<uint8_t> contents;
  switch (ReadWholeFile(path_, kMaxFileSize, &contents)) {
    case FileReadResult::kRead:
      break;
    case FileReadResult::kCannotOpen:
      logger_.Log(kLogLevelError, "Unable to open '%s' for reading.", utf8_path_.c_str());
      return false;
    case FileReadResult::kTooLarge:
      logger_.Log(kLogLevelError, "'%s' is too large to read.", utf8_path_.c_str());
      return false;
    case FileReadResult::kUnknownSize:
      logger_.Log(kLogLevelError, "Failed to determine size of '%s'.", utf8_path_.c_str());
      return false;
  }
  // Contents that do not verify (an empty file too) are no heartbeats at all; the next write
  // replaces them.
  if (!Parse(contents.data(), contents.size(), heartbeats)) heartbeats = StoredHeartbeats();
  return true;
}

bool HeartbeatStore::Write(const StoredHeartbeats& heartbeats) const {
  switch (ReplaceFileContents(path_, Serialize(heartbeats))) {
    case FileReplaceResult::kReplaced:
      return true;
    case FileReplaceResult::kCannotCreateTemporary:
    case FileReplaceResult::kCannotRename:
      // Either way the file could not be opened for the new contents.
      logger_.Log(kLogLevelError, "Unable to open '%s' for writing.", utf8_path_.c_str());
      return false;
    case FileReplaceResult::kWriteFailed:
      return false;
  }
  return false;
}

namespace {

// At least the size of the file for `heartbeats`: every string takes its length, a NUL, its
// length field and up to three bytes of padding; each agent adds its table, its vtable and
// its vector's length, each date an offset; the root adds its own table and vtable.
size_t SizeBound(const StoredHeartbeats& heartbeats) {
  constexpr size_t kStringOverhead = 4 + 1 + 3;
  constexpr size_t kFixed = 64;
  size_t size = kFixed + heartbeats.last_recorded_date.size() + kStringOverhead;
  for (const auto& [agent, dates] : heartbeats.dates_by_agent) {
    size += kFixed + agent.size() + kStringOverhead;
    for (const std::string& date : dates) size += 4 + date.size() + kStringOverhead;
  }
  return size;
}

}  // namespace

std::vector<uint8_t> HeartbeatStore::Serialize(const StoredHeartbeats& heartbeats) {
  // The order of the calls below fixes the bytes: each string, vector and table is built
  // bottom-up exactly in this order, and the tables add their fields last one first. The
  // buffer is sized for the whole file at once (the bytes do not depend on it): grown from a
  // small one, a file of many agents was copied over half a dozen times while it was built.
  flatbuffers::FlatBufferBuilder builder(SizeBound(heartbeats));
  const auto last_recorded_date = builder.CreateString(heartbeats.last_recorded_date);
  std::vector<flatbuffers::Offset<AgentDatesTable>> agent_tables;
  agent_tables.reserve(heartbeats.dates_by_agent.size());
  for (const auto& [agent, dates] : heartbeats.dates_by_agent) {
    const auto agent_offset = builder.CreateString(agent);
    std::vector<flatbuffers::Offset<flatbuffers::String>> date_offsets;
    date_offsets.reserve(dates.size());
    for (const std::string& date : dates) date_offsets.push_back(builder.CreateString(date));
    const auto dates_offset = builder.CreateVector(date_offsets);
    AgentDatesTableBuilder agent_table(builder);
    agent_table.add_dates(dates_offset);
    agent_table.add_agent(agent_offset);
    agent_tables.push_back(agent_table.Finish());
  }
  const auto agent_dates = builder.CreateVector(agent_tables);
  StoredHeartbeatsTableBuilder root(builder);
  root.add_agent_dates(agent_dates);
  root.add_last_recorded_date(last_recorded_date);
  builder.Finish(root.Finish());
  return std::vector<uint8_t>(builder.GetBufferPointer(),
                              builder.GetBufferPointer() + builder.GetSize());
}

bool HeartbeatStore::Parse(const uint8_t* data, size_t size, StoredHeartbeats& heartbeats) {
  // Default limits: nesting depth 64, 1,000,000 tables, alignment checked.
  flatbuffers::Verifier verifier(data, size);
  if (!VerifyStoredHeartbeatsTableBuffer(verifier)) return false;

  const StoredHeartbeatsTable* root = GetStoredHeartbeatsTable(data);
  StoredHeartbeats parsed;
  if (root->last_recorded_date() != nullptr) {
    parsed.last_recorded_date = root->last_recorded_date()->str();
  }
  if (root->agent_dates() != nullptr) {
    for (const AgentDatesTable* table : *root->agent_dates()) {
      // Tables of the same agent are merged, their dates kept in file order.
      std::vector<std::string>& dates =
          parsed.dates_by_agent[table->agent() != nullptr ? table->agent()->str() : ""];
      const auto* stored = table->dates();
      if (stored == nullptr) continue;
      // Sized once for an agent's first table only: many small tables of one agent must not
      // make every one of them grow the list anew.
      if (dates.empty()) dates.reserve(stored->size());
      for (const flatbuffers::String* date : *stored)
        dates.emplace_back(date->c_str(), date->size());
    }
  }
  heartbeats = std::move(parsed);
  return true;
}

}  // namespace heartbeat
}  // namespace firebase
