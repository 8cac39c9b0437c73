#ifndef EMBEDDING_ANSWER_SLOTS_H_
#define EMBEDDING_ANSWER_SLOTS_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "embedding/flutter_windows.h"

namespace embedding {

// The answer slots of messages handed to channel handlers, each answered at most once. A
// handle is its slot's number, never an address: an answered slot goes at once, so slots do
// not pile up over a long run, and a second answer through its handle is still told apart
// from a handle that was never given out. Not locked itself: its owner's lock guards it.
class AnswerSlots {
 public:
  enum class Outcome { kFirstAnswer, kDuplicate, kUnknown };

  // A new slot for a message on `channel`.
  const FlutterDesktopMessageResponseHandle* Open(const std::string& channel);

  // Closes the slot of `handle` on its first answer, giving its channel in `channel`.
  Outcome Close(const FlutterDesktopMessageResponseHandle* handle, std::string* channel);

  // The slots still waiting for their answer.
  size_t open_count() const { return open_.size(); }

 private:
  std::map<uintptr_t, std::string> open_;  // channel by slot number
  uintptr_t next_number_ = 1;              // 0 would be the null handle
};

}  // namespace embedding

#endif  // EMBEDDING_ANSWER_SLOTS_H_
