// What a heartbeat record costs: a record that rewrites a full file, beside a bare durable
// write and rename of the same bytes timed in turns with it, for a file of three agents and
// one of 100 (a file that many versions of the app have written to over the years); a record
// on a day that is already recorded; the work left on the creating (UI) thread; and what
// thousands of apps hold once their records are done.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/heartbeat_controller.h"
#include "firebase_bridge/heartbeat/heartbeat_store.h"
#include "firebase_bridge/heartbeat/testing/fake_date_provider.h"
#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"
#include "firebase_bridge/heartbeat/testing/process_usage.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "testing/paired_turns.h"

namespace firebase {
namespace heartbeat {
namespace {

// Day `n` after 2000-03-01 as "YYYY-MM-DD" (civil calendar from a day count).
std::string Day(long n) {
  const long era = n / 146097;
  const long doe = n - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long day = doy - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
  const long year = 2000 + yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof(text), "%04ld-%02ld-%02ld", year, month, day);
  return text;
}

// A heartbeat folder in a temporary base folder, with the file of ".bench" holding `agents`
// agents with 30 dates each, the current agent among them.
class BenchFolder {
 public:
  explicit BenchFolder(size_t agents = 3) : agents_(agents) {
    libraries_.RegisterCoreLibraries();
    libraries_.RegisterLibrary("flutter-fire-core", "4.13.0");
    agent_ = libraries_.GetAgentString();
    std::vector<std::string> dates;
    for (long n = 0; n < 30; ++n) dates.push_back(Day(n));
    StoredHeartbeats full{dates.back(), {{agent_, dates}}};
    // Earlier versions: fire-cpp/13.8.0 flutter-fire-core/4.12.0, then 13.7.0 with 4.11.0, ...
    for (size_t older = 1; older < agents; ++older) {
      full.dates_by_agent["fire-cpp/13." + std::to_string(9 - older % 10) + "." +
                          std::to_string(older / 10) + " flutter-fire-core/4." +
                          std::to_string(13 - older % 10) + ".0"] = dates;
    }
    std::filesystem::create_directories(file().parent_path());
    WriteFileBytes(file(), HeartbeatStore::Serialize(full));
  }

  std::filesystem::path file() const {
    return base_.path() / "firebase-heartbeat" / "heartbeats-bench";
  }

  // The registry whose agent string the records key their dates by.
  const LibraryRegistry& libraries() const { return libraries_; }

  // True when the file still holds its agents with 30 dates each, the last one `today`.
  bool HoldsFullFile(const std::string& today) const {
    const std::vector<uint8_t> bytes = ReadFileBytes(file());
    StoredHeartbeats stored;
    if (!HeartbeatStore::Parse(bytes.data(), bytes.size(), stored)) return false;
    if (stored.last_recorded_date != today || stored.dates_by_agent.size() != agents_) {
      return false;
    }
    for (const auto& entry : stored.dates_by_agent) {
      if (entry.second.size() != 30) return false;
    }
    return stored.dates_by_agent.at(agent_).back() == today;
  }

 private:
  size_t agents_;
  TempFolder base_;
  ScopedAppDataBaseOverride base_override_{base_.utf8()};
  LibraryRegistry libraries_;
  std::string agent_;
};

// Every iteration is a new day: read, add one date, drop the oldest, write atomically.
void RecordRewritingAFullFile(benchmark::State& state, size_t agents) {
  BenchFolder folder(agents);
  Logger logger(SystemLogger::Instance());
  long day = 30;
  FakeDateProvider dates(Day(day));
  HeartbeatController controller(".bench", logger, dates, folder.libraries());
  for (auto _ : state) {
    dates.SetCurrentDate(Day(++day));
    controller.RecordHeartbeat();
    controller.WaitUntilIdleForTesting();
  }
  if (!folder.HoldsFullFile(Day(day))) state.SkipWithError("the file does not hold the records");
}
void BM_RecordRewritingAFullFile(benchmark::State& state) { RecordRewritingAFullFile(state, 3); }
void BM_RecordRewriting100Agents(benchmark::State& state) { RecordRewritingAFullFile(state, 100); }
BENCHMARK(BM_RecordRewritingAFullFile)->UseRealTime();
BENCHMARK(BM_RecordRewriting100Agents)->Name("record_rewriting_100_agents")->UseRealTime();

// The file work of a new-day record alone, on the calling thread as the worker does it: take
// the file's turn, read and parse it, add today and drop the oldest date, serialize and
// replace the file. Without the hand-over to the worker's thread, whose start and wake-up
// under load take longer than the file work, this is the record's cost against its floor.
class NewDayRecord {
 public:
  explicit NewDayRecord(const BenchFolder& folder)
      : path_(folder.file().string()),
        store_(path_, path_, logger_),
        agent_(folder.libraries().GetAgentString()) {}

  // False when the file could not be read or replaced.
  bool Run() {
    const std::string today = Day(++day_);
    const std::unique_lock<std::mutex> turn = store_.TakeTurn();
    StoredHeartbeats heartbeats;
    if (!store_.Read(heartbeats)) return false;
    heartbeats.last_recorded_date = today;
    std::vector<std::string>& dates = heartbeats.dates_by_agent[agent_];
    dates.push_back(today);
    dates.erase(dates.begin());
    return store_.Write(heartbeats);
  }

  std::string last_day() const { return Day(day_); }

 private:
  Logger logger_{SystemLogger::Instance()};
  const std::string path_;
  const HeartbeatStore store_;
  const std::string agent_;
  long day_ = 30;
};

// Baseline of a new-day record: the same bytes put in place the least a durable replace of a
// file takes (write a temporary file, flush it to disk, rename it over the file), with nothing
// read, parsed or built; into a file of its own beside the record's, on the same disk.
class BareReplace {
 public:
  explicit BareReplace(const BenchFolder& folder)
      : file_(folder.file().string() + "-bare"),
        temporary_(file_ + ".bench-tmp"),
        bytes_(ReadFileBytes(folder.file())) {}

  // False when the file could not be replaced.
  bool Run() const {
    const int fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const bool written =
        fd >= 0 && write(fd, bytes_.data(), bytes_.size()) == static_cast<ssize_t>(bytes_.size()) &&
        fsync(fd) == 0;
    if (fd >= 0) close(fd);
    return written && rename(temporary_.c_str(), file_.c_str()) == 0;
  }

  size_t size() const { return bytes_.size(); }

 private:
  const std::string file_;
  const std::string temporary_;
  const std::vector<uint8_t> bytes_;
};

// The record and its baseline timed in turns within every iteration (PairedTurns): the flush
// to disk, most of either's time and the part that swings with the disk's other work, then
// falls on both alike. The counters are the median of the iterations' own ratios and the
// width of their middle half (bench-ratios.py reads them).
void PairedRecordAndReplace(benchmark::State& state, size_t agents) {
  BenchFolder folder(agents);
  NewDayRecord record(folder);
  const BareReplace bare(folder);
  bool done = true;
  tilborn_testing::PairedTurns turns(
      {[&] { done = record.Run() && done; }, [&] { done = bare.Run() && done; }});
  for (auto _ : state) turns.RunRound();
  if (!done) state.SkipWithError("a file could not be read or replaced");
  if (!folder.HoldsFullFile(record.last_day())) {
    state.SkipWithError("the file does not hold the records");
  }
  state.counters["record_over_write"] = turns.MedianRatio(0, 1);
  state.counters["record_over_write_spread"] = turns.Spread(0, 1);
  state.counters["file_bytes"] = static_cast<double>(bare.size());
}
void BM_PairedRecord3Agents(benchmark::State& state) { PairedRecordAndReplace(state, 3); }
void BM_PairedRecord100Agents(benchmark::State& state) { PairedRecordAndReplace(state, 100); }
BENCHMARK(BM_PairedRecord3Agents)->Name("paired_record_3_agents")->UseRealTime();
BENCHMARK(BM_PairedRecord100Agents)->Name("paired_record_100_agents")->UseRealTime();

// Today is on disk already: the record ends at the cached date.
void BM_RecordOnTheSameDay(benchmark::State& state) {
  BenchFolder folder;
  Logger logger(SystemLogger::Instance());
  FakeDateProvider dates(Day(30));
  HeartbeatController controller(".bench", logger, dates, folder.libraries());
  controller.RecordHeartbeat();
  controller.WaitUntilIdleForTesting();
  for (auto _ : state) {
    controller.RecordHeartbeat();
    controller.WaitUntilIdleForTesting();
  }
  if (!folder.HoldsFullFile(Day(30))) state.SkipWithError("the file does not hold the records");
}
BENCHMARK(BM_RecordOnTheSameDay)->UseRealTime();

// The creating thread's share: folder and file creation, then queuing the record. The file
// and folder exist, as for every app after the first run.
void BM_ConstructAndQueueOnTheCreatingThread(benchmark::State& state) {
  BenchFolder folder;
  Logger logger(SystemLogger::Instance());
  FakeDateProvider dates(Day(29));
  for (auto _ : state) {
    HeartbeatController controller(".bench", logger, dates, folder.libraries());
    controller.RecordHeartbeat();
    state.PauseTiming();
    controller.WaitUntilIdleForTesting();
    state.ResumeTiming();
  }
  if (!folder.HoldsFullFile(Day(29))) state.SkipWithError("the file does not hold the records");
}
BENCHMARK(BM_ConstructAndQueueOnTheCreatingThread);

// Threads and peak resident memory of the process once each of N controllers has recorded
// (N apps created by the Dart side). Not a timing: read the counters. Run it alone for a peak
// of its own: heartbeat_bench --benchmark_filter=IdleControllers
void BM_ThreadsAndMemoryOfIdleControllers(benchmark::State& state) {
  TempFolder base;
  ScopedAppDataBaseOverride base_override(base.utf8());
  LibraryRegistry libraries;
  libraries.RegisterCoreLibraries();
  Logger logger(SystemLogger::Instance());
  FakeDateProvider dates(Day(0));
  for (auto _ : state) {
    std::vector<std::unique_ptr<HeartbeatController>> controllers;
    for (long i = 0; i < state.range(0); ++i) {
      controllers.push_back(std::make_unique<HeartbeatController>(".app" + std::to_string(i),
                                                                  logger, dates, libraries));
      controllers.back()->RecordHeartbeat();
    }
    for (const auto& controller : controllers) controller->WaitUntilIdleForTesting();
    // A worker's thread leaves just after its last item; give the last ones time to go.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    state.counters["threads"] = CountThreadsOfThisProcess();
    state.counters["peak_resident_MB"] =
        static_cast<double>(PeakResidentBytesOfThisProcess()) / (1024 * 1024);
  }
}
BENCHMARK(BM_ThreadsAndMemoryOfIdleControllers)->Arg(3000)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace heartbeat
}  // namespace firebase

BENCHMARK_MAIN();
