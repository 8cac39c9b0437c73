#ifndef EMBEDDING_MESSENGER_H_
#define EMBEDDING_MESSENGER_H_

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "embedding/answer_slots.h"
#include "embedding/flutter_windows.h"

namespace embedding {

class Engine;

// The channel endpoint of one engine: a handler per channel, the answer slots of messages
// handed to those handlers, a reference count and the availability lock. The engine holds
// one reference; a pending reply of the client wrapper holds another, so the messenger
// outlives its engine as long as someone may still answer through it.
class Messenger {
 public:
  explicit Messenger(Engine* engine);

  Messenger* AddRef();
  void Release();

  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }
  bool IsAvailable();
  // Called by the ending engine: from now on nothing is delivered or answered.
  void Detach();

  void SetCallback(const std::string& channel, FlutterDesktopMessageCallback callback,
                   void* user_data);

  // Hands a message of the Dart side to the channel's handler; false when the channel has
  // none. Runs on the UI thread; the handler is called without any lock held.
  bool Deliver(const std::string& channel, const std::vector<uint8_t>& message);

  // Answers a delivered message once; a second answer writes the duplicate-response line to
  // standard error. False when refused or when the engine has ended.
  bool SendResponse(const FlutterDesktopMessageResponseHandle* handle, const uint8_t* data,
                    size_t size);

  // Sends a message to the Dart side; `reply` gets its answer on a later loop turn.
  bool Send(const std::string& channel, const uint8_t* message, size_t message_size,
            FlutterDesktopBinaryReply reply, void* user_data);

 private:
  struct Handler {
    FlutterDesktopMessageCallback callback = nullptr;
    void* user_data = nullptr;
  };

  ~Messenger() = default;

  std::atomic<int> references_{1};
  std::recursive_mutex lock_;
  Engine* engine_;                           // guarded by lock_; null once the engine ended
  std::map<std::string, Handler> handlers_;  // guarded by lock_
  AnswerSlots answer_slots_;                 // guarded by lock_
};

}  // namespace embedding

#endif  // EMBEDDING_MESSENGER_H_
