/*
 * Checks the heartbeat file from both sides: the exact bytes written, and what is read back from
 * good, foreign, damaged, oversized and missing files. Expected bytes come from two independent
 * sources, a plain FlatBuffers builder and pinned hex, so a change in the writer cannot hide
 * behind a matching change in the reader. A second builder makes buffers with missing fields or
 * repeated agents, which the writer does not produce. The fixture gives each test its own folder
 * and makes a new store for each call, so state passes between steps through the file. Failure
 * tests also check the log lines and the folder's entries.
 */
#include "firebase_bridge/heartbeat/heartbeat_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "firebase_bridge/heartbeat/process_ids.h"
#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "firebase_bridge/log/log_capture.h"
#include "flatbuffers/flatbuffers.h"

namespace firebase {
namespace heartbeat {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Field offsets in a vtable: field 0 at 4, field 1 at 6.
constexpr flatbuffers::voffset_t kField0 = 4;
// Slots are two bytes wide. The two before field 0 hold the size of the vtable and the size of the
// table.
constexpr flatbuffers::voffset_t kField1 = 6;

// The file's bytes for `heartbeats` from plain builder calls, in the order the file format
// fixes, without the generated schema code.
std::vector<uint8_t> ReferenceBytes(const StoredHeartbeats& heartbeats) {
  // The builder fills its buffer from the end towards the front, so what is created first lands
  // last in the file: last_recorded_date closes the buffer. The order of the calls below is
  // therefore part of the expected bytes.
  flatbuffers::FlatBufferBuilder builder(1024);
  const auto last = builder.CreateString(heartbeats.last_recorded_date);
  std::vector<flatbuffers::Offset<flatbuffers::Table>> tables;
  for (const auto& [agent, dates] : heartbeats.dates_by_agent) {
    // Strings and vectors must be complete before StartTable, because FlatBuffers does not allow
    // building them inside an open table.
    const auto agent_offset = builder.CreateString(agent);
    std::vector<flatbuffers::Offset<flatbuffers::String>> date_offsets;
    for (const std::string& date : dates) date_offsets.push_back(builder.CreateString(date));
    const auto dates_offset = builder.CreateVector(date_offsets);
    const auto start = builder.StartTable();
    // Field 1 goes in before field 0, which puts field 0 at the lower address: offset 4 in the
    // table, with field 1 at 8. Swapping the two calls would still give a valid buffer, but other
    // bytes.
    builder.AddOffset(kField1, dates_offset);
    builder.AddOffset(kField0, agent_offset);
    // EndTable reuses an identical vtable that is already in the buffer, so the agent tables and
    // the root table, which have the same shape, share one.
    tables.push_back(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
  }
  const auto tables_offset = builder.CreateVector(tables);
  const auto start = builder.StartTable();
  builder.AddOffset(kField1, tables_offset);
  builder.AddOffset(kField0, last);
  builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
  return std::vector<uint8_t>(builder.GetBufferPointer(),
                              builder.GetBufferPointer() + builder.GetSize());
}

// Returns `count` different dates in ascending order, with every month cut to 28 days so that no
// date is invalid. Day 28 gives 2026-01-28, day 29 gives 1 + 28 / 28 = month 2 and 1 + 28 % 28 =
// day 1, so 2026-02-01. Days 1 to 336 stay within the year; 337 would give month 13.
std::vector<std::string> DaysOf(int count, int first_day = 1) {
  std::vector<std::string> dates;
  for (int day = first_day; day < first_day + count; ++day) {
    char text[32];
    std::snprintf(text, sizeof(text), "2026-%02d-%02d", 1 + (day - 1) / 28, 1 + (day - 1) % 28);
    dates.push_back(text);
  }
  return dates;
}

// The name goes into SCOPED_TRACE, so a failure inside a loop tells which record it was.
struct Record {
  const char* name;
  StoredHeartbeats heartbeats;
};

// Other tests pick records by position, [1] for one agent with one date and [2] for two agents, so
// new records belong at the end. The two agents are listed out of order on purpose or not, the map
// sorts them: "fire-cpp..." is written before "flutter-fire-core...".
std::vector<Record> SampleRecords() {
  return {
      {"empty", {}},
      {"one agent, one date", {"2026-12-14", {{"fire-cpp/13.9.0", {"2026-12-14"}}}}},
      {"two agents",
       {"2026-12-14",
        {{"flutter-fire-core/4.13.0", {"2026-12-13"}},
         {"fire-cpp/13.9.0 flutter-fire-core/4.13.0", {"2026-12-01", "2026-12-14"}}}}},
      {"one agent, 30 dates", {DaysOf(30).back(), {{"fire-cpp/13.9.0", DaysOf(30)}}}},
  };
}

class HeartbeatStoreTest : public ::testing::Test {
 protected:
  // The native path opens the file and the UTF-8 one appears in log lines. Both must name the same
  // file, or the expected messages would not match.
  std::filesystem::path FilePath() const { return folder_.path() / "heartbeats-app"; }
  std::string Utf8FilePath() const { return folder_.utf8() + "/heartbeats-app"; }
  // The store keeps a reference to logger_, so it must not outlive the fixture.
  HeartbeatStore Store() { return HeartbeatStore(Utf8FilePath(), FilePath().native(), logger_); }

  TempFolder folder_;
  Logger logger_{SystemLogger::Instance()};
};

TEST_F(HeartbeatStoreTest, WritesTheBytesOfThePlainBuilderInTheFixedOrder) {
  for (const Record& record : SampleRecords()) {
    SCOPED_TRACE(record.name);
    const std::vector<uint8_t> expected = ReferenceBytes(record.heartbeats);
    EXPECT_EQ(ToHex(HeartbeatStore::Serialize(record.heartbeats)), ToHex(expected));
    // The records go to the same path one after another, so each write after the first also
    // replaces an existing file.
    ASSERT_TRUE(Store().Write(record.heartbeats));
    EXPECT_EQ(ToHex(ReadFileBytes(FilePath())), ToHex(expected));
  }
}

// Pinned bytes: a change in the writer or in the builder library shows here.
TEST_F(HeartbeatStoreTest, WritesPinnedBytes) {
  // The empty record still writes both fields, an empty string and a vector without tables, so its
  // file has 36 bytes rather than none.
  EXPECT_EQ(ToHex(HeartbeatStore::Serialize({})),
            "0c000000"            // root table at 12
            "08000c0004000800"    // vtable: 8 bytes, table 12, field 0 at 4, field 1 at 8
            "08000000"            // root table: its vtable 8 bytes before
            "0c000000"            // last_recorded_date at 28
            "04000000"            // agent_dates at 24
            "00000000"            // agent_dates: no tables
            "0000000000000000");  // "" and its terminator, padded
  // Offsets count from their own position: the 0x50 stored at byte 8 leads to 8 + 80 = 88. The
  // link from a table to its vtable is signed and subtracted instead: the root at 4 holds -20, so
  // its vtable is at 4 + 20 = 24, and the agent table at 32 holds 8, which leads to 24 as well.
  EXPECT_EQ(ToHex(HeartbeatStore::Serialize({"2026-12-14", {{"fire-cpp/13.9.0", {"2026-12-14"}}}})),
            "04000000"                                  // root table at 4
            "ecffffff"                                  // its vtable 20 bytes after
            "50000000"                                  // last_recorded_date at 88
            "04000000"                                  // agent_dates at 16
            "010000000c000000"                          // one table, at 32
            "08000c0004000800"                          // the one vtable, shared by both tables
            "08000000"                                  // agent table
            "20000000"                                  // agent at 68
            "04000000"                                  // dates at 44
            "0100000004000000"                          // one date, at 52
            "0a000000323032362d31322d31340000"          // "2026-12-14"
            "0f000000666972652d6370702f31332e392e3000"  // "fire-cpp/13.9.0"
            "0a000000323032362d31322d31340000");        // "2026-12-14"
}

TEST_F(HeartbeatStoreTest, ReadsBackWhatItWrote) {
  for (const Record& record : SampleRecords()) {
    SCOPED_TRACE(record.name);
    ASSERT_TRUE(Store().Write(record.heartbeats));
    // Starting from other contents shows that Read replaces the record rather than adding to it.
    StoredHeartbeats read{"stale", {{"stale", {"stale"}}}};
    ASSERT_TRUE(Store().Read(read));
    EXPECT_EQ(read, record.heartbeats);
  }
}

// A buffer built by hand, with fields left out where the optionals are empty.
struct AgentTable {
  // An empty optional leaves the field out of the table, which differs from a field that is
  // present with an empty string or list.
  std::optional<std::string> agent;
  std::optional<std::vector<std::string>> dates;
};
std::vector<uint8_t> HandBuiltBuffer(std::optional<std::string> last,
                                     std::optional<std::vector<AgentTable>> tables) {
  flatbuffers::FlatBufferBuilder builder;
  std::optional<flatbuffers::Offset<flatbuffers::String>> last_offset;
  // Created first, this string ends up at the very end of the buffer.
  // ReadsUnverifiableContentsAsEmpty relies on that to find its length field.
  if (last) last_offset = builder.CreateString(*last);
  std::optional<flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>>>
      tables_offset;
  if (tables) {
    std::vector<flatbuffers::Offset<flatbuffers::Table>> offsets;
    for (const AgentTable& table : *tables) {
      std::optional<flatbuffers::Offset<flatbuffers::String>> agent;
      if (table.agent) agent = builder.CreateString(*table.agent);
      std::optional<
          flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>>>
          dates;
      if (table.dates) dates = builder.CreateVectorOfStrings(*table.dates);
      const auto start = builder.StartTable();
      if (dates) builder.AddOffset(kField1, *dates);
      if (agent) builder.AddOffset(kField0, *agent);
      offsets.push_back(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    }
    tables_offset = builder.CreateVector(offsets);
  }
  const auto start = builder.StartTable();
  // Without `tables` the root has no agent_dates field at all; an empty list gives a vector of
  // length 0.
  if (tables_offset) builder.AddOffset(kField1, *tables_offset);
  if (last_offset) builder.AddOffset(kField0, *last_offset);
  builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
  return std::vector<uint8_t>(builder.GetBufferPointer(),
                              builder.GetBufferPointer() + builder.GetSize());
}

TEST_F(HeartbeatStoreTest, ReadsFilesFromElsewhere) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    StoredHeartbeats expected;
  };
  // A repeated agent has its dates appended without sorting: "b" with 12-02, then 12-03 and 12-01,
  // keeps that order. A missing agent string reads as the key "", and an agent without dates stays
  // in the map with an empty list.
  const Case cases[] = {
      {"no fields", HandBuiltBuffer(std::nullopt, std::nullopt), {}},
      {"same agent twice, dates merged in file order",
       HandBuiltBuffer("2026-12-03",
                       std::vector<AgentTable>{{"b", {{"2026-12-02"}}},
                                               {"a", {{"2026-12-01"}}},
                                               {"b", {{"2026-12-03", "2026-12-01"}}}}),
       {"2026-12-03", {{"a", {"2026-12-01"}}, {"b", {"2026-12-02", "2026-12-03", "2026-12-01"}}}}},
      {"table without agent or dates",
       HandBuiltBuffer("2026-12-03", std::vector<AgentTable>{{std::nullopt, {{"2026-12-03"}}},
                                                             {"a", std::nullopt}}),
       {"2026-12-03", {{"", {"2026-12-03"}}, {"a", {}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(FilePath(), c.bytes);
    StoredHeartbeats read{"stale", {{"stale", {"stale"}}}};
    ASSERT_TRUE(Store().Read(read));
    EXPECT_EQ(read, c.expected);
  }
}

// Contents that do not verify are no heartbeats: Read succeeds with the empty record and
// says nothing, so that the next write replaces them.
TEST_F(HeartbeatStoreTest, ReadsUnverifiableContentsAsEmpty) {
  std::vector<uint8_t> valid = HeartbeatStore::Serialize(SampleRecords()[2].heartbeats);
  // The front half keeps the root offset but loses the end of the buffer, where last_recorded_date
  // is stored.
  std::vector<uint8_t> truncated(valid.begin(), valid.begin() + valid.size() / 2);
  std::vector<uint8_t> root_beyond_end = valid;
  // The first four bytes are the root offset, little-endian. Setting the lowest one to the size
  // makes it point just past the last byte, which works only while the buffer is shorter than 256
  // bytes.
  root_beyond_end[0] = static_cast<uint8_t>(valid.size());
  std::vector<uint8_t> root_zero = valid;
  root_zero[0] = 0;
  std::vector<uint8_t> root_negative = valid;
  // Byte 3 is the highest byte of the offset, so 0x80 sets its sign bit.
  root_negative[3] = 0x80;
  std::vector<uint8_t> date_not_a_string = HandBuiltBuffer("x", std::vector<AgentTable>{});
  // The buffer ends in the string "x": 01000000 78 00 0000. Its length now runs past the end.
  date_not_a_string[date_not_a_string.size() - 8] = 0xff;
  // Inputs of up to three bytes cannot even hold the root offset. The four-byte one holds an
  // offset of 4, which points at its own end.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty file", {}},
      {"1 byte", {0x0c}},
      {"2 bytes", {0x0c, 0x00}},
      {"3 bytes", {0x0c, 0x00, 0x00}},
      {"4 bytes", {0x04, 0x00, 0x00, 0x00}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
      {"truncated buffer", truncated},
      {"root offset beyond the end", root_beyond_end},
      {"root offset 0", root_zero},
      {"negative root offset", root_negative},
      {"string length past the end", date_not_a_string},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(FilePath(), c.bytes);
    LogCapture capture;
    StoredHeartbeats read{"stale", {{"stale", {"stale"}}}};
    ASSERT_TRUE(Store().Read(read));
    EXPECT_EQ(read, StoredHeartbeats());
    EXPECT_THAT(capture.Lines(), IsEmpty());
  }
}

TEST_F(HeartbeatStoreTest, ReadsUpTo512000BytesAndRefusesMore) {
  std::vector<uint8_t> bytes = HeartbeatStore::Serialize(SampleRecords()[1].heartbeats);
  // Padding after a valid buffer still verifies, so the biggest file that is read holds data.
  bytes.resize(512000, 0);
  // Exactly 512000 bytes is still accepted: the limit is inclusive.
  WriteFileBytes(FilePath(), bytes);
  StoredHeartbeats read;
  ASSERT_TRUE(Store().Read(read));
  EXPECT_EQ(read, SampleRecords()[1].heartbeats);

  // One more zero makes 512001 bytes. The contents would still verify, so only the size can be the
  // reason for the refusal.
  bytes.push_back(0);
  WriteFileBytes(FilePath(), bytes);
  // The second attempt shows that a refusal is logged each time and leaves the file in place,
  // neither removed nor shortened.
  for (int attempt = 0; attempt < 2; ++attempt) {
    LogCapture capture;
    StoredHeartbeats untouched{"stale", {}};
    EXPECT_FALSE(Store().Read(untouched));
    EXPECT_EQ(untouched.last_recorded_date, "stale");
    EXPECT_THAT(capture.Lines(),
                ElementsAre("ERROR: '" + Utf8FilePath() + "' is too large to read."));
  }
  EXPECT_EQ(std::filesystem::file_size(FilePath()), 512001u);
}

TEST_F(HeartbeatStoreTest, ReportsAFileThatCannotBeOpened) {
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path&);
  } cases[] = {
      {"missing", [](const std::filesystem::path&) {}},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same path, so what the previous one made has to go first.
    std::filesystem::remove_all(FilePath());
    c.make(FilePath());
    LogCapture capture;
    StoredHeartbeats untouched{"stale", {}};
    EXPECT_FALSE(Store().Read(untouched));
    EXPECT_EQ(untouched.last_recorded_date, "stale");
    EXPECT_THAT(capture.Lines(),
                ElementsAre("ERROR: Unable to open '" + Utf8FilePath() + "' for reading."));
  }
}

// A write that cannot put its file in place leaves what was there and no temporary file.
TEST_F(HeartbeatStoreTest, FailedWriteLeavesThePreviousStateAndNoTemporaryFile) {
  const StoredHeartbeats heartbeats = SampleRecords()[1].heartbeats;
  {
    SCOPED_TRACE("the file's place is taken by a folder");
    std::filesystem::create_directory(FilePath());
    // The file inside shows later that the failed write neither replaced nor emptied the folder.
    WriteFileBytes(FilePath() / "inside", {1, 2, 3});
    LogCapture capture;
    EXPECT_FALSE(Store().Write(heartbeats));
    EXPECT_THAT(capture.Lines(),
                ElementsAre("ERROR: Unable to open '" + Utf8FilePath() + "' for writing."));
    // The temporary file would lie beside the folder, so a leftover would show up as a second
    // entry.
    EXPECT_THAT(FolderEntries(folder_.path()), ElementsAre("heartbeats-app"));
    EXPECT_EQ(ToHex(ReadFileBytes(FilePath() / "inside")), "010203");
  }
  {
    SCOPED_TRACE("the folder is missing");
    // Here the temporary file itself cannot be created, since Write does not make the missing
    // folder. The log line is the same as for a failed replacement.
    const std::filesystem::path missing = folder_.path() / "missing" / "heartbeats-app";
    const std::string utf8_missing = folder_.utf8() + "/missing/heartbeats-app";
    LogCapture capture;
    EXPECT_FALSE(HeartbeatStore(utf8_missing, missing.native(), logger_).Write(heartbeats));
    EXPECT_THAT(capture.Lines(),
                ElementsAre("ERROR: Unable to open '" + utf8_missing + "' for writing."));
  }
}

TEST_F(HeartbeatStoreTest, WriteReplacesTheWholeFile) {
  // A longer previous file must not leave a tail behind the new, shorter contents.
  WriteFileBytes(FilePath(), std::vector<uint8_t>(4096, 0xee));
  // The old bytes need not be a valid record: 4096 bytes of 0xee give way to the 36 bytes of the
  // empty record.
  ASSERT_TRUE(Store().Write({}));
  EXPECT_EQ(ToHex(ReadFileBytes(FilePath())), ToHex(ReferenceBytes({})));
  EXPECT_THAT(FolderEntries(folder_.path()), ElementsAre("heartbeats-app"));
}

// A process killed while writing leaves its temporary file behind. The next write of the
// file removes those of processes that no longer run; those of running processes may still
// be writing and stay, and so do those of other files.
TEST_F(HeartbeatStoreTest, WriteRemovesTemporaryFilesOfProcessesThatNoLongerRun) {
  const std::string ended = "2147483644";  // beyond the ids that systems hand out
  // The test's own process is one that surely runs, so a file carrying its id must stay even
  // though this write did not create it.
  const std::string running = std::to_string(CurrentProcessId());
  for (const std::string& name :
       {"heartbeats-app.tmp-" + ended + "-7", "heartbeats-app.tmp-" + ended + "-8",
        "heartbeats-app.tmp-" + running + "-99999", "heartbeats-other.tmp-" + ended + "-7"}) {
    WriteFileBytes(folder_.path() / name, {1, 2, 3});
  }
  LogCapture capture;
  ASSERT_TRUE(Store().Write(SampleRecords()[1].heartbeats));
  // FolderEntries sorts the names, so the order is fixed. The exact match also shows that this
  // write left no temporary file of its own.
  EXPECT_THAT(FolderEntries(folder_.path()),
              ElementsAre("heartbeats-app", "heartbeats-app.tmp-" + running + "-99999",
                          "heartbeats-other.tmp-" + ended + "-7"));
  // Clearing out leftovers is part of a normal write and logs nothing.
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
