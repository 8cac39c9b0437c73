#include "firebase_bridge/heartbeat/heartbeat_worker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "firebase_bridge/heartbeat/testing/process_usage.h"

namespace firebase {
namespace heartbeat {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// Notes what ran, in order, from whichever thread.
class Journal {
 public:
  std::function<void()> Note(std::string name) {
    return [this, name] {
      std::lock_guard<std::mutex> lock(lock_);
      entries_.push_back(name);
    };
  }
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> lock(lock_);
    return entries_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> entries_;
};

TEST(HeartbeatWorkerTest, RunsItemsByDueTimeThenByQueueOrder) {
  Journal journal;
  std::promise<void> last_done;
  HeartbeatWorker worker;
  // Hold the worker so that everything below is queued before anything runs.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  worker.Schedule([released] { released.wait(); });
  worker.Schedule(journal.Note("late"), 400ms);
  worker.Schedule(journal.Note("now 1"));
  worker.Schedule(journal.Note("soon 1"), 200ms);
  worker.Schedule(journal.Note("now 2"));
  worker.Schedule(journal.Note("now 3"));
  worker.Schedule([&last_done] { last_done.set_value(); }, 600ms);
  release.set_value();
  ASSERT_EQ(last_done.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_THAT(journal.Entries(), ElementsAre("now 1", "now 2", "now 3", "soon 1", "late"));
}

TEST(HeartbeatWorkerTest, RunsOneItemAtATimeOnOneThreadOfItsOwn) {
  HeartbeatWorker worker;
  std::mutex lock;
  std::vector<std::thread::id> threads;
  std::atomic<int> running{0};
  std::atomic<int> most_at_once{0};
  // Hold the worker until all items are queued, so that its thread has work from the first
  // item to the last and never leaves in between.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  worker.Schedule([released] { released.wait(); });
  for (int i = 0; i < 20; ++i) {
    worker.Schedule([&] {
      const int now = ++running;
      if (now > most_at_once) most_at_once = now;
      std::this_thread::sleep_for(1ms);
      {
        std::lock_guard<std::mutex> guard(lock);
        threads.push_back(std::this_thread::get_id());
      }
      --running;
    });
  }
  release.set_value();
  worker.WaitUntilIdle();
  EXPECT_EQ(most_at_once, 1);
  ASSERT_EQ(threads.size(), 20u);
  for (const std::thread::id id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

// Stopping finishes the item that runs and those already due, drops the rest and accepts
// nothing more.
TEST(HeartbeatWorkerTest, StopCompletesRunningAndDueItemsOnly) {
  Journal journal;
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto worker = std::make_unique<HeartbeatWorker>();
  worker->Schedule([&, released] {
    started.set_value();
    released.wait();
    journal.Note("running")();
  });
  worker->Schedule(journal.Note("due 1"));
  worker->Schedule(journal.Note("in an hour"), 1h);
  worker->Schedule(journal.Note("due 2"));
  started.get_future().wait();

  std::thread stopper([&] { worker.reset(); });
  std::this_thread::sleep_for(20ms);  // the stop is under way while the item still runs
  release.set_value();
  stopper.join();
  EXPECT_THAT(journal.Entries(), ElementsAre("running", "due 1", "due 2"));
}

TEST(HeartbeatWorkerTest, IgnoresItemsQueuedAfterStop) {
  Journal journal;
  HeartbeatWorker worker;
  worker.Schedule(journal.Note("before"));
  worker.Stop();
  worker.Schedule(journal.Note("after"));
  worker.WaitUntilIdle();
  worker.Stop();
  EXPECT_THAT(journal.Entries(), ElementsAre("before"));
}

// A worker holds a thread only while it has items: thousands of apps that each recorded once
// must not keep thousands of threads. The next item starts a thread again, in order as ever.
TEST(HeartbeatWorkerTest, IdleWorkersHoldNoThread) {
  constexpr int kWorkers = 50;
  // The runtime may start or end a thread of its own meanwhile; fifty workers' threads stand
  // far above that.
  constexpr int kOtherThreads = 5;
  const int threads_before = CountThreadsOfThisProcess();
  ASSERT_GT(threads_before, 0);
  std::vector<std::unique_ptr<Journal>> journals;
  std::vector<std::unique_ptr<HeartbeatWorker>> workers;
  for (int i = 0; i < kWorkers; ++i) {
    journals.push_back(std::make_unique<Journal>());
    workers.push_back(std::make_unique<HeartbeatWorker>());
    workers.back()->Schedule(journals.back()->Note("first"));
  }
  for (const auto& worker : workers) worker->WaitUntilIdle();

  // Each thread leaves just after its last item. Waiting ends as soon as they are gone; the
  // limit only keeps a worker whose thread stays from hanging the test.
  const auto limit = std::chrono::steady_clock::now() + 60s;
  while (CountThreadsOfThisProcess() > threads_before + kOtherThreads &&
         std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_LE(CountThreadsOfThisProcess(), threads_before + kOtherThreads);

  for (int i = 0; i < kWorkers; ++i) {
    workers[i]->Schedule(journals[i]->Note("second"));
    workers[i]->Schedule(journals[i]->Note("third"));
  }
  workers.clear();
  for (const auto& journal : journals) {
    EXPECT_THAT(journal->Entries(), ElementsAre("first", "second", "third"));
  }
}

// A process out of threads: every start fails as std::thread's does.
std::system_error NoThread() {
  return std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                           "no thread");
}
void RefuseThread(std::function<void()>) { throw NoThread(); }

// Without a thread to be had, nothing is thrown or lost: the report comes first, the due items
// run on the caller, later ones wait, and the next item once threads can start again runs on
// a thread after them, in order.
TEST(HeartbeatWorkerTest, WithoutAThreadDueItemsRunOnTheCallerAndLaterOnesWait) {
  Journal journal;
  std::mutex lock;
  std::vector<std::thread::id> threads;
  const auto note = [&](std::string name) {
    return [&, name] {
      journal.Note(name)();
      std::lock_guard<std::mutex> guard(lock);
      threads.push_back(std::this_thread::get_id());
    };
  };
  HeartbeatWorker worker(
      [&journal](const char* reason) { journal.Note(std::string("report: ") + reason)(); });
  const std::string report = std::string("report: ") + NoThread().what();
  {
    ScopedThreadStarterForTesting refuse(&RefuseThread);
    worker.Schedule(note("now"));
    worker.Schedule(note("later"), 200ms);
    EXPECT_THAT(journal.Entries(), ElementsAre(report, "now", report));
  }
  std::this_thread::sleep_for(250ms);  // "later" is due by now
  worker.Schedule(note("next"));
  worker.WaitUntilIdle();
  EXPECT_THAT(journal.Entries(), ElementsAre(report, "now", report, "later", "next"));
  std::lock_guard<std::mutex> guard(lock);
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  EXPECT_NE(threads[1], std::this_thread::get_id());
  EXPECT_EQ(threads[2], threads[1]);
}

// The end of a worker that never had a thread still completes its due items, on the thread
// that ends it, and drops the rest.
TEST(HeartbeatWorkerTest, StopWithoutAThreadCompletesTheDueItemsItself) {
  Journal journal;
  ScopedThreadStarterForTesting refuse(&RefuseThread);
  auto worker = std::make_unique<HeartbeatWorker>();
  worker->Schedule(journal.Note("soon"), 20ms);
  worker->Schedule(journal.Note("in an hour"), 1h);
  std::this_thread::sleep_for(30ms);
  worker->WaitUntilIdle();  // no thread again: "soon" runs here
  EXPECT_THAT(journal.Entries(), ElementsAre("soon"));
  worker->Schedule(journal.Note("due at the end"), 5ms);
  std::this_thread::sleep_for(10ms);
  worker.reset();
  EXPECT_THAT(journal.Entries(), ElementsAre("soon", "due at the end"));
}

TEST(HeartbeatWorkerTest, StopsWithoutEverHavingRun) {
  HeartbeatWorker worker;
  worker.WaitUntilIdle();
  worker.Stop();
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
