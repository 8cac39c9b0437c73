/*
 * Carries messages both ways between an engine and the handlers set for its channels. A message
 * from the Dart side enters at Deliver, which opens an answer slot and calls the handler; the
 * answer comes back through SendResponse, which closes the slot and hands the bytes to the engine.
 * Send takes the other direction. These calls check engine_ under lock_, so once Detach has
 * cleared it they refuse.
 */
#include "embedding/messenger.h"

#include <cstdio>

#include "embedding/engine.h"
#include "embedding/message_text.h"
#include "embedding/test_controls.h"

namespace embedding {

Messenger::Messenger(Engine* engine) : engine_(engine) {}

Messenger* Messenger::AddRef() {
  references_.fetch_add(1);
  return this;
}

void Messenger::Release() {
  // fetch_sub returns the count before the subtraction, so 1 means the last reference is gone. The
  // creator's reference counts too, as references_ starts at 1.
  if (references_.fetch_sub(1) == 1) delete this;
}

bool Messenger::IsAvailable() {
  // The lock is recursive, so a thread that holds it through Lock() can ask here, and no other
  // thread can detach the engine before it calls Unlock().
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return engine_ != nullptr;
}

void Messenger::Detach() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  engine_ = nullptr;
  handlers_.clear();
}

void Messenger::SetCallback(const std::string& channel, FlutterDesktopMessageCallback callback,
                            void* user_data) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (engine_ == nullptr) return;
  if (callback == nullptr) {
    handlers_.erase(channel);
    // erase accepts a channel without a handler, so the removal is recorded in that case too.
    TestControls::Instance().Record("handler-removed " + channel);
    return;
  }
  handlers_[channel] = Handler{callback, user_data};
  TestControls::Instance().Record("handler " + channel);
}

bool Messenger::Deliver(const std::string& channel, const std::vector<uint8_t>& message) {
  Handler handler;
  const FlutterDesktopMessageResponseHandle* slot = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = handlers_.find(channel);
    if (engine_ == nullptr || it == handlers_.end()) return false;
    // Copied because the map may change as soon as the lock is released.
    handler = it->second;
    // Opened only once a handler is found, so a refused message leaves no slot behind.
    slot = answer_slots_.Open(channel);
  }
  // Without the lock: the handler may answer from another thread and wait for it.
  FlutterDesktopMessage desktop_message{sizeof(FlutterDesktopMessage), channel.c_str(),
                                        message.empty() ? nullptr : message.data(), message.size(),
                                        slot};
  // The struct lives in this stack frame and its channel and bytes belong to the caller's
  // arguments, so a handler that answers later must copy what it needs of them.
  handler.callback(reinterpret_cast<FlutterDesktopMessengerRef>(this), &desktop_message,
                   handler.user_data);
  return true;
}

bool Messenger::SendResponse(const FlutterDesktopMessageResponseHandle* handle, const uint8_t* data,
                             size_t size) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (engine_ == nullptr || handle == nullptr) return false;
  std::string channel;
  switch (answer_slots_.Close(handle, &channel)) {
    case AnswerSlots::Outcome::kFirstAnswer:
      // Runs with lock_ held; the same thread may still call back into the messenger, as the lock
      // is recursive.
      engine_->OnResponse(channel, data, size);
      return true;
    case AnswerSlots::Outcome::kDuplicate:
      std::fputs("Error: Response can be set only once. Ignoring duplicate response.\n", stderr);
      std::fflush(stderr);
      return false;
    case AnswerSlots::Outcome::kUnknown:
      break;
  }
  return false;
}

bool Messenger::Send(const std::string& channel, const uint8_t* message, size_t message_size,
                     FlutterDesktopBinaryReply reply, void* user_data) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (engine_ == nullptr || !engine_->running()) return false;
  // The Dart side has no handlers of its own: every message gets an empty answer.
  ReportItem item;
  item.kind = ReportItem::Kind::kHostMessage;
  item.channel = channel;
  item.text = MessageText(message, message_size);
  engine_->ShowItem(item);
  if (reply != nullptr) {
    // Posted rather than called, so the reply runs neither inside the caller's Send nor under its
    // lock.
    engine_->PostTask([reply, user_data] { reply(nullptr, 0, user_data); });
  }
  return true;
}

}  // namespace embedding
