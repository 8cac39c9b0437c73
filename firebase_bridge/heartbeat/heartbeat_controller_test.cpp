#include "firebase_bridge/heartbeat/heartbeat_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/heartbeat_file_name.h"
#include "firebase_bridge/heartbeat/testing/fake_date_provider.h"
#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "firebase_bridge/log/log_capture.h"

namespace firebase {
namespace heartbeat {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

constexpr char kToday[] = "2026-12-14";

// Months have 28 days here, so the dates are valid: index 27 is 2026-01-28 and index 28 is
// 2026-02-01. Zero padding makes string order equal date order, which the controller's comparisons
// rely on.
std::vector<std::string> DaysOf(int count) {
  std::vector<std::string> dates;
  for (int day = 0; day < count; ++day) {
    char text[32];
    std::snprintf(text, sizeof(text), "2026-%02d-%02d", 1 + day / 28, 1 + day % 28);
    dates.push_back(text);
  }
  return dates;
}

// Every controller here keeps its file in a temporary folder, under a fixed date.
class HeartbeatControllerTest : public ::testing::Test {
 protected:
  HeartbeatControllerTest() {
    // Records key their dates by this registry's agent string.
    libraries_.RegisterLibrary("heartbeat-test", "1");
    agent_ = libraries_.GetAgentString();
  }

  // SanitizeKey drops the leading dot, so the default key leads to heartbeats-app, the default
  // name in FilePath and Stored. The controller keeps a reference to the fixture's date provider,
  // so a later SetCurrentDate reaches it.
  std::unique_ptr<HeartbeatController> MakeController(const std::string& key = ".app") {
    return std::make_unique<HeartbeatController>(key, logger_, dates_, libraries_);
  }
  // Records once and waits for the record to finish.
  void RecordOnce(const std::string& key = ".app") { MakeController(key)->RecordHeartbeat(); }

  std::filesystem::path Folder() const { return base_.path() / "firebase-heartbeat"; }
  std::filesystem::path FilePath(const std::string& name = "heartbeats-app") const {
    return Folder() / std::filesystem::u8path(name);
  }
  // Decodes the bytes on disk, so a controller's cached date cannot hide what was really written.
  // A parse failure is recorded without ending the test.
  StoredHeartbeats Stored(const std::string& name = "heartbeats-app") const {
    const std::vector<uint8_t> bytes = ReadFileBytes(FilePath(name));
    StoredHeartbeats heartbeats;
    EXPECT_TRUE(HeartbeatStore::Parse(bytes.data(), bytes.size(), heartbeats));
    return heartbeats;
  }
  void Store(const StoredHeartbeats& heartbeats) {
    std::filesystem::create_directories(Folder());
    WriteFileBytes(FilePath(), HeartbeatStore::Serialize(heartbeats));
  }

  // Must come before base_override_, which is initialised from its path; in the reverse order of
  // destruction the override then ends before the folder object does.
  TempFolder base_;
  ScopedAppDataBaseOverride base_override_{base_.utf8()};
  Logger logger_{SystemLogger::Instance()};
  FakeDateProvider dates_{kToday};
  LibraryRegistry libraries_;
  std::string agent_;
};

TEST_F(HeartbeatControllerTest, CreatesAnEmptyFileThenRecordsToday) {
  auto controller = MakeController(".__FIRAPP_DEFAULT");
  EXPECT_EQ(controller->file_path(),
            base_.utf8() + "/firebase-heartbeat/heartbeats-__FIRAPP_DEFAULT");
  EXPECT_TRUE(std::filesystem::is_regular_file(FilePath("heartbeats-__FIRAPP_DEFAULT")));
  EXPECT_EQ(std::filesystem::file_size(FilePath("heartbeats-__FIRAPP_DEFAULT")), 0u);

  controller->RecordHeartbeat();
  controller.reset();
  EXPECT_EQ(Stored("heartbeats-__FIRAPP_DEFAULT"),
            StoredHeartbeats({kToday, {{agent_, {kToday}}}}));
}

TEST_F(HeartbeatControllerTest, ConstructionKeepsAnExistingFile) {
  const StoredHeartbeats earlier{"2026-12-01", {{agent_, {"2026-12-01"}}}};
  Store(earlier);
  MakeController();
  EXPECT_EQ(Stored(), earlier);
}

TEST_F(HeartbeatControllerTest, NamesTheFileAfterTheKeyWithoutFileNameCharacters) {
  // The third key holds each character that SanitizeKey removes, leaving just the x. Spaces,
  // brackets and the bytes of ü pass through unchanged.
  const struct {
    const char* key;
    const char* file_name;
  } cases[] = {
      {".__FIRAPP_DEFAULT", "heartbeats-__FIRAPP_DEFAULT"},
      {".main.beta:2", "heartbeats-mainbeta2"},
      {"./\\?%*:|<>.,;=\"x", "heartbeats-x"},
      {"/a/b/..", "heartbeats-ab"},
      {".[ Zürich ]", "heartbeats-[ Zürich ]"},
      {"com.example.a", "heartbeats-comexamplea"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(MakeController(c.key)->file_path(),
              base_.utf8() + "/firebase-heartbeat/" + c.file_name);
    EXPECT_TRUE(std::filesystem::is_regular_file(FilePath(c.file_name)));
  }
}

TEST_F(HeartbeatControllerTest, KeysThatSanitizeAlikeShareOneFile) {
  RecordOnce(".a.b");
  // The second controller starts with an empty cache, reads the file, finds today already recorded
  // and returns without writing, so the date appears once.
  RecordOnce(".ab");
  EXPECT_THAT(FolderEntries(Folder()), ElementsAre("heartbeats-ab"));
  EXPECT_EQ(Stored("heartbeats-ab"), StoredHeartbeats({kToday, {{agent_, {kToday}}}}));
}

// A date source that says when it is asked, then holds the asking record until `go` is set.
class ProbeDateProvider : public DateProvider {
 public:
  ProbeDateProvider(std::string today, std::shared_future<void> go)
      : today_(std::move(today)), go_(std::move(go)) {}
  // RecordOnWorker calls this while it holds the file's turn, so waiting on go_ here also keeps
  // the turn from other controllers of the same file. A second call would throw, as a promise can
  // be set only once.
  std::string GetCurrentDate() const override {
    asked_.set_value();
    go_.wait();
    return today_;
  }
  std::future<void> Asked() { return asked_.get_future(); }

 private:
  const std::string today_;
  const std::shared_future<void> go_;
  mutable std::promise<void> asked_;  // set once: each controller here records once
};

// Two apps whose keys come out alike share the file. While one record holds it, the other does
// not begin, so it reads what the first wrote and adds to it instead of writing over it.
TEST_F(HeartbeatControllerTest, AppsSharingAFileTakeTurns) {
  std::promise<void> release_first;
  std::promise<void> second_goes_on;
  second_goes_on.set_value();
  // A day before kToday, so the second record has a date to add; with equal dates it would find
  // the day recorded and write nothing.
  ProbeDateProvider first_dates("2026-12-13", release_first.get_future().share());
  ProbeDateProvider second_dates(kToday, second_goes_on.get_future().share());
  std::future<void> first_asked = first_dates.Asked();
  std::future<void> second_asked = second_dates.Asked();
  HeartbeatController first(".sh.ared", logger_, first_dates, libraries_);
  HeartbeatController second(".sh,ared", logger_, second_dates, libraries_);

  first.RecordHeartbeat();
  // Once this returns, the first record owns the turn and is held in GetCurrentDate; without the
  // wait the second record might get the turn first.
  first_asked.wait();
  second.RecordHeartbeat();
  // The date is asked for only after TakeTurn returns, so a timeout fits a second record still
  // kept behind the first. A slow machine cannot make this check fail, since the first record has
  // not been released yet.
  EXPECT_EQ(second_asked.wait_for(200ms), std::future_status::timeout);
  release_first.set_value();
  first.WaitUntilIdleForTesting();
  second.WaitUntilIdleForTesting();
  EXPECT_THAT(FolderEntries(Folder()), ElementsAre("heartbeats-shared"));
  EXPECT_EQ(Stored("heartbeats-shared"),
            StoredHeartbeats({kToday, {{agent_, {"2026-12-13", kToday}}}}));
}

TEST_F(HeartbeatControllerTest, EachAppHasItsOwnFile) {
  RecordOnce(".one");
  RecordOnce(".two");
  EXPECT_THAT(FolderEntries(Folder()), ElementsAre("heartbeats-one", "heartbeats-two"));
  EXPECT_EQ(Stored("heartbeats-one"), StoredHeartbeats({kToday, {{agent_, {kToday}}}}));
  EXPECT_EQ(Stored("heartbeats-two"), StoredHeartbeats({kToday, {{agent_, {kToday}}}}));
}

// A name longer than a file name may be is shortened (heartbeat_file_name.h); the longest name
// that fits is kept as it is, its temporary files shortened instead. Either way the records
// are kept and nothing else stays in the folder.
TEST_F(HeartbeatControllerTest, LongKeysKeepTheirHeartbeats) {
  const std::string lorem =
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
      "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
      "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure "
      "dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla pariatur. "
      "Excepteur sint occaecat cupidatat non proident, sunt in culpa qui officia";
  const std::string longest(kMaxFileNameUnits - 11, 'k');  // "heartbeats-" is 11 units
  // Without its dot the first key gives 11 + (kMaxFileNameUnits - 11) units, exactly the limit;
  // the second is one unit over it.
  const struct {
    std::string key;
    bool shortened;
  } kCases[] = {
      {"." + longest, false},
      {"." + longest + "k", true},
      {"." + lorem, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    auto controller = MakeController(c.key);
    const std::string path = controller->file_path();
    controller->RecordHeartbeat();
    controller.reset();
    const std::vector<std::string> entries = FolderEntries(Folder());
    ASSERT_EQ(entries.size(), 1u);
    const std::string& name = entries[0];
    EXPECT_EQ(path, base_.utf8() + "/firebase-heartbeat/" + name);
    EXPECT_LE(name.size(), kMaxFileNameUnits);  // ASCII: bytes and UTF-16 units alike
    if (c.shortened) {
      // The prefix's 11 characters and 19 of the key make 30; substr(1, 19) skips the dot that
      // sanitizing removes. The first comma in lorem comes later, so the raw key can be compared.
      EXPECT_EQ(name.substr(0, 30), "heartbeats-" + c.key.substr(1, 19));
      EXPECT_EQ(name.size(), kMaxFileNameUnits);
    } else {
      EXPECT_EQ(name, "heartbeats-" + longest);
    }
    EXPECT_EQ(Stored(name), StoredHeartbeats({kToday, {{agent_, {kToday}}}}));
    std::filesystem::remove_all(Folder());
  }
}

TEST_F(HeartbeatControllerTest, LongKeysSharingTheirFirst240CharactersHaveTheirOwnFiles) {
  const std::string common(240, 'c');
  const StoredHeartbeats earlier{"2026-12-01", {{agent_, {"2026-12-01"}}}};
  // Recorded under kToday, while the next key records under an earlier date. If both keys led to
  // one file, the later stored date would hold the second record back and only one entry would be
  // found.
  RecordOnce(common + "-one, the first app of the two; its name goes on for a while");
  dates_.SetCurrentDate("2026-12-01");
  RecordOnce(common + "-two, the second app of the two; its name goes on for a while");
  const std::vector<std::string> entries = FolderEntries(Folder());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_NE(entries[0], entries[1]);
  std::vector<StoredHeartbeats> stored = {Stored(entries[0]), Stored(entries[1])};
  EXPECT_THAT(stored, ::testing::UnorderedElementsAre(
                          StoredHeartbeats({kToday, {{agent_, {kToday}}}}), earlier));
}

TEST_F(HeartbeatControllerTest, AddsOneDatePerDay) {
  auto controller = MakeController();
  // The repeated 14th adds nothing, and the step from the 15th to the 17th leaves the 16th out:
  // days without a record are not filled in.
  for (const char* day : {"2026-12-14", "2026-12-14", "2026-12-15", "2026-12-17"}) {
    dates_.SetCurrentDate(day);
    controller->RecordHeartbeat();
    controller->WaitUntilIdleForTesting();  // the date is taken when the record runs
  }
  controller.reset();
  EXPECT_EQ(Stored(), StoredHeartbeats(
                          {"2026-12-17", {{agent_, {"2026-12-14", "2026-12-15", "2026-12-17"}}}}));
}

// Once today is known to be on disk, later records that day do not touch the file: a file
// removed or spoilt meanwhile stays as it is.
TEST_F(HeartbeatControllerTest, SecondRecordOnTheSameDayDoesNoFileWork) {
  const struct {
    const char* name;
    bool today_already_stored;
  } cases[] = {{"after writing today", false}, {"after reading today", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Folder());
    // The entry belongs to another agent: a record that finds today as last_recorded_date only
    // caches it and does not add its own agent.
    const StoredHeartbeats stored{kToday, {{"other", {kToday}}}};
    if (c.today_already_stored) Store(stored);
    auto controller = MakeController();
    controller->RecordHeartbeat();
    controller->WaitUntilIdleForTesting();
    EXPECT_EQ(Stored(),
              c.today_already_stored ? stored : StoredHeartbeats({kToday, {{agent_, {kToday}}}}));

    // The same controller has to record again, because the cached date lives in it; a new one
    // would start with an empty cache and create the file in its constructor.
    std::filesystem::remove(FilePath());
    controller->RecordHeartbeat();
    controller.reset();
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
  }
}

// With the clock set back, the later stored date holds until the clock passes it.
TEST_F(HeartbeatControllerTest, StoredDateInTheFutureHoldsRecordsBack) {
  const StoredHeartbeats stored{"2027-01-05", {{agent_, {"2027-01-05"}}}};
  Store(stored);
  auto controller = MakeController();
  controller->RecordHeartbeat();
  controller->WaitUntilIdleForTesting();
  EXPECT_EQ(Stored(), stored);

  // The cache holds the stored date: a later day before it does not even read the file.
  WriteFileBytes(FilePath(), {'x'});
  // 2027-01-04 is not past the cached 2027-01-05, so the record returns before reading. Had it
  // read the single byte x, hex 78, it would have replaced it as unreadable.
  dates_.SetCurrentDate("2027-01-04");
  controller->RecordHeartbeat();
  controller->WaitUntilIdleForTesting();
  EXPECT_EQ(ToHex(ReadFileBytes(FilePath())), "78");

  // The first date past the cache leads to a read, which finds only the unreadable x, so
  // 2027-01-05 is gone and the list starts anew.
  dates_.SetCurrentDate("2027-01-06");
  controller->RecordHeartbeat();
  controller.reset();
  EXPECT_EQ(Stored(), StoredHeartbeats({"2027-01-06", {{agent_, {"2027-01-06"}}}}));
}

TEST_F(HeartbeatControllerTest, RemovesOneOldestDatePerRecord) {
  for (const int stored_dates : {29, 30, 40}) {
    SCOPED_TRACE(stored_dates);
    std::vector<std::string> dates = DaysOf(stored_dates);
    Store({dates.back(), {{agent_, dates}, {"other", {"2026-01-01"}}}});
    RecordOnce();

    dates.push_back(kToday);
    if (dates.size() > 30) dates.erase(dates.begin());
    EXPECT_EQ(Stored(), StoredHeartbeats({kToday, {{agent_, dates}, {"other", {"2026-01-01"}}}}));
  }
}

TEST_F(HeartbeatControllerTest, ChangedAgentStringStartsANewEntry) {
  const StoredHeartbeats stored{"2026-12-13", {{"fire-cpp/13.8.0", {"2026-12-12", "2026-12-13"}}}};
  Store(stored);
  RecordOnce();
  EXPECT_EQ(Stored(),
            StoredHeartbeats(
                {kToday, {{"fire-cpp/13.8.0", {"2026-12-12", "2026-12-13"}}, {agent_, {kToday}}}}));
}

TEST_F(HeartbeatControllerTest, ReplacesUnreadableContentsWithToday) {
  std::vector<uint8_t> largest(512000, 0xa5);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"1 byte", {1}},
      {"4 bytes", {4, 0, 0, 0}},
      {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 'b', 'u', 'f', 'f', 'e', 'r', 0, 0, 0, 0}},
      {"512,000 bytes of garbage", largest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(Folder());
    WriteFileBytes(FilePath(), c.bytes);
    LogCapture capture;
    RecordOnce();
    EXPECT_THAT(capture.Lines(), IsEmpty());
    EXPECT_EQ(Stored(), StoredHeartbeats({kToday, {{agent_, {kToday}}}}));
  }
}

TEST_F(HeartbeatControllerTest, NeverRewritesAFileTooLargeToRead) {
  std::filesystem::create_directories(Folder());
  const std::vector<uint8_t> too_large(512001, 0xa5);
  WriteFileBytes(FilePath(), too_large);
  const std::string message =
      "ERROR: '" + base_.utf8() + "/firebase-heartbeat/heartbeats-app' is too large to read.";
  LogCapture capture;
  auto controller = MakeController();
  controller->RecordHeartbeat();
  controller->RecordHeartbeat();
  controller.reset();
  // Read fails before anything is written or cached, so the second record tries again and logs
  // again, giving two lines. Constructing the controller adds none, as the file exists.
  EXPECT_THAT(capture.Lines(), ElementsAre(message, message));
  EXPECT_EQ(ReadFileBytes(FilePath()), too_large);
}

TEST_F(HeartbeatControllerTest, FolderProblemsLeaveAnEmptyPathAndLogEveryFailedOpen) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<ScopedAppDataBaseOverride>(const TempFolder&)> setup;
    std::string folder_error;
  } cases[] = {
      {"a file named like the folder",
       [](const TempFolder& base) {
         WriteFileBytes(base.path() / "firebase-heartbeat", {});
         return nullptr;
       },
       "ERROR: Could not create directory " + base_.utf8() +
           "/firebase-heartbeat: non-directory already exists"},
      {"the base folder is missing",
       [](const TempFolder& base) {
         return std::make_unique<ScopedAppDataBaseOverride>(base.utf8() + "/gone");
       },
       "ERROR: Could not create directory " + base_.utf8() + "/gone/firebase-heartbeat"},
      {"the base folder cannot be looked up",
       [](const TempFolder&) {
         return std::make_unique<ScopedAppDataBaseOverride>(
             ScopedAppDataBaseOverride::LookupFailure{-2147024894});
       },
       "ERROR: Failed to find the local application data directory (error code: -2147024894)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Also clears the plain file that the first case leaves at this path, as remove_all deletes
    // files as well as folders.
    std::filesystem::remove_all(Folder());
    const auto base = c.setup(base_);
    LogCapture capture;
    auto controller = MakeController();
    EXPECT_EQ(controller->file_path(), "");
    controller->RecordHeartbeat();
    controller.reset();
    // One line each from LocateFile, the constructor and the record's read: a failed lookup leaves
    // both paths empty, and the later steps still run and fail on them.
    EXPECT_THAT(capture.Lines(), ElementsAre(c.folder_error, "ERROR: Unable to open ''.",
                                             "ERROR: Unable to open '' for reading."));
  }
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
