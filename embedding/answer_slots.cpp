/*
 * Issues each message a handle that is a counter value cast to a pointer, and sorts answers by
 * looking that number up again.
 */
#include "embedding/answer_slots.h"

#include <utility>

namespace embedding {

const FlutterDesktopMessageResponseHandle* AnswerSlots::Open(const std::string& channel) {
  const uintptr_t number = next_number_++;
  open_.emplace(number, channel);
  return reinterpret_cast<const FlutterDesktopMessageResponseHandle*>(number);
}

AnswerSlots::Outcome AnswerSlots::Close(const FlutterDesktopMessageResponseHandle* handle,
                                        std::string* channel) {
  const auto number = reinterpret_cast<uintptr_t>(handle);
  const auto slot = open_.find(number);
  if (slot == open_.end()) {
    // After a single Open next_number_ is 2, so a closed 1 is a duplicate while 0 and 2 are
    // unknown.
    return number != 0 && number < next_number_ ? Outcome::kDuplicate : Outcome::kUnknown;
  }
  *channel = std::move(slot->second);
  open_.erase(slot);
  return Outcome::kFirstAnswer;
}

}  // namespace embedding
