/*
 * Holds one process-wide set of records and settings shared between tests and the embedding. One
 * side records events, counts and layouts that the other reads back, while claimed messages go the
 * opposite way. Each method takes the same non-recursive mutex, so none may call another while
 * holding it.
 */
#include "embedding/test_controls.h"

#include <utility>

namespace embedding {

TestControls& TestControls::Instance() {
  // Never destroyed: engines may end while the process exits.
  static TestControls* instance = new TestControls();
  return *instance;
}

// Clears everything under one lock, so no other thread sees a half-reset state.
void TestControls::Reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  event_log_.clear();
  claimed_.clear();
  font_reloads_ = 0;
  frames_ = 0;
  view_layout_.clear();
}

void TestControls::Record(const std::string& event) {
  std::lock_guard<std::mutex> guard(mutex_);
  event_log_ += event;
  event_log_ += '\n';
}

std::string TestControls::EventLog() {
  std::lock_guard<std::mutex> guard(mutex_);
  // Returns a copy made under the lock, so the caller's text is unaffected by later events.
  return event_log_;
}

void TestControls::Claim(UINT message, LRESULT result) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Claiming a message again replaces its earlier result.
  claimed_[message] = result;
}

bool TestControls::Claimed(UINT message, LRESULT* result) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = claimed_.find(message);
  // *result stays untouched when the message is not claimed.
  if (it == claimed_.end()) return false;
  *result = it->second;
  return true;
}

void TestControls::CountFontReload() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++font_reloads_;
}

int TestControls::font_reloads() {
  std::lock_guard<std::mutex> guard(mutex_);
  return font_reloads_;
}

void TestControls::CountFrame() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++frames_;
}

int TestControls::frames() {
  std::lock_guard<std::mutex> guard(mutex_);
  return frames_;
}

void TestControls::SetViewLayout(std::string layout) {
  std::lock_guard<std::mutex> guard(mutex_);
  view_layout_ = std::move(layout);
}

std::string TestControls::view_layout() {
  std::lock_guard<std::mutex> guard(mutex_);
  return view_layout_;
}

}  // namespace embedding
