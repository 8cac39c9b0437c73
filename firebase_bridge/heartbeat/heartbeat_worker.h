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

// A single-thread work queue. Items run one at a time, in order of due time and, for equal
// due times, in order of queuing. The worker holds a thread only while it has items: the
// thread starts when an item is queued and none runs, and ends once nothing is queued.
// Destruction (or Stop) completes the item that is running and every item already due, then
// waits for the thread to end; items not yet due are dropped.
class HeartbeatWorker {
 public:
  using Clock = std::chrono::steady_clock;

  HeartbeatWorker();
  ~HeartbeatWorker();

  HeartbeatWorker(const HeartbeatWorker&) = delete;
  HeartbeatWorker& operator=(const HeartbeatWorker&) = delete;

  // Queues `work` to run `delay` from now. Ignored once the worker is stopping.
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
    bool has_thread = false;      // guarded by lock; true from the thread's start to its end
    bool running_item = false;    // guarded by lock
    bool stopping = false;        // guarded by lock
    Clock::time_point stop_time;  // guarded by lock; items due by then still run
  };

  static void Run(std::shared_ptr<Queue> queue);

  const std::shared_ptr<Queue> queue_;
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_WORKER_H_
