#include "firebase_bridge/heartbeat/heartbeat_worker.h"

#include <thread>
#include <utility>

namespace firebase {
namespace heartbeat {

HeartbeatWorker::HeartbeatWorker() : queue_(std::make_shared<Queue>()) {}

HeartbeatWorker::~HeartbeatWorker() { Stop(); }

void HeartbeatWorker::Schedule(std::function<void()> work, Clock::duration delay) {
  std::lock_guard<std::mutex> lock(queue_->lock);
  if (queue_->stopping) return;
  queue_->items.push(Item{Clock::now() + delay, queue_->next_sequence++, std::move(work)});
  // A thread is made only when there is work and none is running, so an idle worker costs no
  // thread: an app records once when it is made and then waits a day or more.
  if (!queue_->has_thread) {
    // The thread waits for the lock held here, so it starts after the flag is set.
    std::thread(&HeartbeatWorker::Run, queue_).detach();
    queue_->has_thread = true;
  }
  queue_->wake.notify_one();
}

void HeartbeatWorker::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(queue_->lock);
  queue_->idle.wait(lock, [this] {
    return !queue_->running_item &&
           (queue_->items.empty() || queue_->items.top().due > Clock::now());
  });
}

void HeartbeatWorker::Stop() {
  std::unique_lock<std::mutex> lock(queue_->lock);
  if (!queue_->stopping) {
    queue_->stopping = true;
    queue_->stop_time = Clock::now();
  }
  queue_->wake.notify_one();
  // After this the thread runs no more items and touches nothing but the shared queue.
  queue_->ended.wait(lock, [this] { return !queue_->has_thread; });
}

// The detached thread holds its own reference to the queue, which may outlive the worker;
// std::thread moves it in, so nothing is copied.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the thread's own share, moved in
void HeartbeatWorker::Run(std::shared_ptr<Queue> queue) {
  std::unique_lock<std::mutex> lock(queue->lock);
  for (;;) {
    if (queue->items.empty()) break;  // idle: the next Schedule starts a new thread
    const Clock::time_point due = queue->items.top().due;
    if (queue->stopping && due > queue->stop_time) break;  // not yet due when the end came
    if (due > Clock::now()) {
      queue->wake.wait_until(lock, due);
      continue;
    }
    // priority_queue only hands out const access to its top; the item is popped right after.
    std::function<void()> work = std::move(const_cast<Item&>(queue->items.top()).work);
    queue->items.pop();
    queue->running_item = true;
    lock.unlock();
    work();
    work = nullptr;  // whatever the item holds goes before it counts as done
    lock.lock();
    queue->running_item = false;
    queue->idle.notify_all();
  }
  // Items that will never run must not hold WaitUntilIdle; only a stopping worker has them.
  while (!queue->items.empty()) queue->items.pop();
  queue->has_thread = false;
  queue->idle.notify_all();
  queue->ended.notify_all();
}

}  // namespace heartbeat
}  // namespace firebase
