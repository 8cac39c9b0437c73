#ifndef FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_WORKER_H_
#define FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_WORKER_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <vector>

namespace firebase {
namespace heartbeat {

// Starts a thread that runs `body` and lets it go; throws (std::system_error, as std::thread
// does) when no thread can be started.
using ThreadStarter = void (*)(std::function<void()> body);

// A single-thread work queue. Items run one at a time, in order of due time and, for equal
// due times, in order of queuing. The worker holds a thread only while it has items: the
// thread starts when an item is queued and none runs, and ends once nothing is queued.
// Destruction (or Stop) completes the item that is running and every item already due, then
// waits for the thread to end; items not yet due are dropped.
//
// When no thread can be started (the process is out of threads or address space), nothing is
// thrown and nothing is lost: the items already due run on the calling thread instead, one at
// a time as ever, and those due later stay queued. The next Schedule, or WaitUntilIdle, tries
// to start a thread again; Stop runs the due ones itself.
class HeartbeatWorker {
 public:
  using Clock = std::chrono::steady_clock;
  // Told why no thread could be started, just before the due items run on the calling thread.
  using NoThreadReport = std::function<void(const char* reason)>;

  explicit HeartbeatWorker(NoThreadReport on_no_thread = nullptr);
  ~HeartbeatWorker();

  HeartbeatWorker(const HeartbeatWorker&) = delete;
  HeartbeatWorker& operator=(const HeartbeatWorker&) = delete;

  // Queues `work` to run `delay` from now. Ignored once the worker is stopping. Without a
  // thread to be had, the items already due (`work` among them when it is) run on the calling
  // thread before this returns.
  void Schedule(std::function<void()> work, Clock::duration delay = Clock::duration::zero());

  // Blocks until no item is due or running. Items scheduled for later do not count.
  void WaitUntilIdle();

  // Completes the running and due items and waits for the thread to end. Idempotent.
  void Stop();

 private:
  struct Item {
    Clock::time_point due;
    uint64_t sequence;
    std::function<void()> work;
  };
  struct RunsLater {
    bool operator()(const Item& a, const Item& b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };
  // Everything the thread touches. The thread shares it, so the last steps of a thread that
  // is ending (after it has said so) never reach into a worker that is already gone.
  struct Queue {
    std::mutex lock;
    std::condition_variable wake;   // the thread waits here for a due time or the end
    std::condition_variable idle;   // WaitUntilIdle waits here
    std::condition_variable ended;  // Stop waits here for the thread to end
    std::priority_queue<Item, std::vector<Item>, RunsLater> items;  // guarded by lock
    uint64_t next_sequence = 0;                                     // guarded by lock
    bool has_thread = false;      // guarded by lock; true while a thread (or a caller) serves it
    bool running_item = false;    // guarded by lock
    bool stopping = false;        // guarded by lock
    Clock::time_point stop_time;  // guarded by lock; items due by then still run
  };

  // Called with the lock held when items are queued and no thread serves them: starts one or,
  // when none can be started, reports it and runs the due items on the calling thread.
  void StartThreadOrServeHere(std::unique_lock<std::mutex>& lock);

  // The thread's body.
  static void Run(std::shared_ptr<Queue> queue);

  // Runs the queue's items as they fall due, with `lock` held on entry and on return, then
  // gives up the queue (has_thread false). With `wait_for_later` it waits for items due later;
  // without, it returns once no item is due and leaves the later ones queued.
  static void Serve(Queue& queue, std::unique_lock<std::mutex>& lock, bool wait_for_later);

  const std::shared_ptr<Queue> queue_;
  const NoThreadReport on_no_thread_;
};

// Test seam: while alive, every worker starts its threads with `starter` in place of
// std::thread, so that tests can refuse them as a process out of threads would. Process-wide;
// the previous starter comes back when it is destroyed.
class ScopedThreadStarterForTesting {
 public:
  explicit ScopedThreadStarterForTesting(ThreadStarter starter);
  ~ScopedThreadStarterForTesting();

  ScopedThreadStarterForTesting(const ScopedThreadStarterForTesting&) = delete;
  ScopedThreadStarterForTesting& operator=(const ScopedThreadStarterForTesting&) = delete;

 private:
  ThreadStarter previous_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_WORKER_H_
