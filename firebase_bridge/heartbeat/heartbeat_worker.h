#ifndef FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_WORKER_H_
#define FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_WORKER_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace firebase {
namespace heartbeat {

// A single-thread work queue. Items run one at a time, in order of due time and, for equal
// due times, in order of queuing. The thread starts when the first item is queued.
// Destruction (or Stop) completes the item that is running and every item already due, then
// ends the thread; items not yet due are dropped.
class HeartbeatWorker {
 public:
  using Clock = std::chrono::steady_clock;

  HeartbeatWorker() = default;
  ~HeartbeatWorker();

  HeartbeatWorker(const HeartbeatWorker&) = delete;
  HeartbeatWorker& operator=(const HeartbeatWorker&) = delete;

  // Queues `work` to run `delay` from now. Ignored once the worker is stopping.
  void Schedule(std::function<void()> work, Clock::duration delay = Clock::duration::zero());

  // Blocks until no item is due or running. Items scheduled for later do not count.
  void WaitUntilIdle();

  // Completes the running and due items and joins the thread. Idempotent.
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

  void Run();

  std::mutex lock_;
  std::condition_variable wake_;  // the worker waits here for work, a due time or the end
  std::condition_variable idle_;  // WaitUntilIdle waits here
  std::priority_queue<Item, std::vector<Item>, RunsLater> items_;  // guarded by lock_
  uint64_t next_sequence_ = 0;                                     // guarded by lock_
  bool running_item_ = false;                                      // guarded by lock_
  bool stopping_ = false;                                          // guarded by lock_
  Clock::time_point stop_time_;  // guarded by lock_; items due by then still run
  std::thread thread_;           // guarded by lock_
};

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_BRIDGE_HEARTBEAT_HEARTBEAT_WORKER_H_
