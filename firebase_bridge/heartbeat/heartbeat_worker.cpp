#include "firebase_bridge/heartbeat/heartbeat_worker.h"

#include <utility>

namespace firebase {
namespace heartbeat {

HeartbeatWorker::~HeartbeatWorker() { Stop(); }

void HeartbeatWorker::Schedule(std::function<void()> work, Clock::duration delay) {
  std::lock_guard<std::mutex> lock(lock_);
  if (stopping_) return;
  items_.push(Item{Clock::now() + delay, next_sequence_++, std::move(work)});
  // The thread is made on first use, so a controller that never records costs no thread.
  if (!thread_.joinable()) thread_ = std::thread(&HeartbeatWorker::Run, this);
  wake_.notify_one();
}

void HeartbeatWorker::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(lock_);
  idle_.wait(lock, [this] {
    return !running_item_ && (items_.empty() || items_.top().due > Clock::now());
  });
}

void HeartbeatWorker::Stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (!stopping_) {
      stopping_ = true;
      stop_time_ = Clock::now();
    }
    thread = std::move(thread_);
    wake_.notify_one();
  }
  if (thread.joinable()) thread.join();
}

void HeartbeatWorker::Run() {
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    if (items_.empty()) {
      if (stopping_) break;
      wake_.wait(lock);
      continue;
    }
    const Clock::time_point due = items_.top().due;
    if (stopping_ && due > stop_time_) break;  // not yet due when the end came: dropped
    if (due > Clock::now()) {
      wake_.wait_until(lock, due);
      continue;
    }
    // priority_queue only hands out const access to its top; the item is popped right after.
    std::function<void()> work = std::move(const_cast<Item&>(items_.top()).work);
    items_.pop();
    running_item_ = true;
    lock.unlock();
    work();
    lock.lock();
    running_item_ = false;
    idle_.notify_all();
  }
  // Items that will never run must not hold WaitUntilIdle.
  while (!items_.empty()) items_.pop();
  idle_.notify_all();
}

}  // namespace heartbeat
}  // namespace firebase
