#include "firebase_bridge/heartbeat/heartbeat_worker.h"

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace firebase {
namespace heartbeat {
namespace {

void StartDetachedThread(std::function<void()> body) { std::thread(std::move(body)).detach(); }

std::atomic<ThreadStarter>& CurrentThreadStarter() {
  static std::atomic<ThreadStarter> starter{&StartDetachedThread};
  return starter;
}

}  // namespace

HeartbeatWorker::HeartbeatWorker(NoThreadReport on_no_thread)
    : queue_(std::make_shared<Queue>()), on_no_thread_(std::move(on_no_thread)) {}

HeartbeatWorker::~HeartbeatWorker() { Stop(); }

void HeartbeatWorker::Schedule(std::function<void()> work, Clock::duration delay) {
  std::unique_lock<std::mutex> lock(queue_->lock);
  if (queue_->stopping) return;
  queue_->items.push(Item{Clock::now() + delay, queue_->next_sequence++, std::move(work)});
  // A thread is made only when there is work and none is running, so an idle worker costs no
  // thread: an app records once when it is made and then waits a day or more.
  if (queue_->has_thread) {
    queue_->wake.notify_one();
    return;
  }
  StartThreadOrServeHere(lock);
}

void HeartbeatWorker::StartThreadOrServeHere(std::unique_lock<std::mutex>& lock) {
  // Set first: the thread waits for the lock held here, so it starts after the flag is set.
  queue_->has_thread = true;
  try {
    CurrentThreadStarter().load()([queue = queue_]() mutable { Run(std::move(queue)); });
    return;
  } catch (const std::exception& failure) {
    // std::system_error when the system has no thread to give, std::bad_alloc when there is
    // no memory for one. The report goes out without the lock; the flag stays set meanwhile,
    // so that nothing else starts a thread for these items.
    lock.unlock();
    if (on_no_thread_) on_no_thread_(failure.what());
    lock.lock();
  }
  Serve(*queue_, lock, false);
}

void HeartbeatWorker::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(queue_->lock);
  // Items that no thread could be started for get another try.
  if (!queue_->has_thread && !queue_->items.empty() && queue_->items.top().due <= Clock::now()) {
    StartThreadOrServeHere(lock);
  }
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
  // Items that no thread could be started for: the due ones run here, the rest are dropped.
  if (!queue_->has_thread && !queue_->items.empty()) {
    queue_->has_thread = true;
    Serve(*queue_, lock, false);
  }
  // After this the thread runs no more items and touches nothing but the shared queue.
  queue_->ended.wait(lock, [this] { return !queue_->has_thread; });
}

// The detached thread holds its own reference to the queue, which may outlive the worker; it
// is moved in, so nothing is copied.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the thread's own share, moved in
void HeartbeatWorker::Run(std::shared_ptr<Queue> queue) {
  std::unique_lock<std::mutex> lock(queue->lock);
  Serve(*queue, lock, true);
}

void HeartbeatWorker::Serve(Queue& queue, std::unique_lock<std::mutex>& lock, bool wait_for_later) {
  for (;;) {
    if (queue.items.empty()) break;  // idle: the next Schedule starts a new thread
    const Clock::time_point due = queue.items.top().due;
    if (queue.stopping && due > queue.stop_time) break;  // not yet due when the end came
    if (due > Clock::now()) {
      if (!wait_for_later) break;
      queue.wake.wait_until(lock, due);
      continue;
    }
    // priority_queue only hands out const access to its top; the item is popped right after.
    std::function<void()> work = std::move(const_cast<Item&>(queue.items.top()).work);
    queue.items.pop();
    queue.running_item = true;
    lock.unlock();
    work();
    work = nullptr;  // whatever the item holds goes before it counts as done
    lock.lock();
    queue.running_item = false;
    queue.idle.notify_all();
  }
  // Items that will never run must not hold WaitUntilIdle; only a stopping worker has them.
  if (queue.stopping) {
    while (!queue.items.empty()) queue.items.pop();
  }
  queue.has_thread = false;
  queue.idle.notify_all();
  queue.ended.notify_all();
}

ScopedThreadStarterForTesting::ScopedThreadStarterForTesting(ThreadStarter starter)
    : previous_(CurrentThreadStarter().exchange(starter)) {}

ScopedThreadStarterForTesting::~ScopedThreadStarterForTesting() {
  CurrentThreadStarter().store(previous_);
}

}  // namespace heartbeat
}  // namespace firebase
