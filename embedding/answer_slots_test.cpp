/*
 * Checks the slot bookkeeping from outside, through the outcomes of Close, the channel it gives
 * back and the count of open slots. The cases cover answers out of order, handles that were never
 * issued, and a long run around one waiting slot.
 */
#include "embedding/answer_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace embedding {
namespace {

using Outcome = AnswerSlots::Outcome;

TEST(AnswerSlotsTest, EachSlotIsAnsweredOnceAndThenGoes) {
  AnswerSlots slots;
  const FlutterDesktopMessageResponseHandle* first = slots.Open("test/first");
  const FlutterDesktopMessageResponseHandle* second = slots.Open("test/second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, second);

  std::string channel;
  EXPECT_EQ(slots.Close(second, &channel), Outcome::kFirstAnswer);
  EXPECT_EQ(channel, "test/second");
  EXPECT_EQ(slots.open_count(), 1u);
  // Emptied so that the check after the next Close shows that a duplicate leaves the output string
  // untouched.
  channel.clear();
  EXPECT_EQ(slots.Close(second, &channel), Outcome::kDuplicate);
  EXPECT_EQ(channel, "");
  EXPECT_EQ(slots.Close(first, &channel), Outcome::kFirstAnswer);
  EXPECT_EQ(channel, "test/first");
  EXPECT_EQ(slots.Close(first, &channel), Outcome::kDuplicate);
  EXPECT_EQ(slots.open_count(), 0u);
}

TEST(AnswerSlotsTest, HandlesNeverGivenOutAreUnknown) {
  AnswerSlots slots;
  const FlutterDesktopMessageResponseHandle* given = slots.Open("test/given");
  // One past the only handle given is the number the next Open would use, the lowest one that must
  // still be unknown.
  const auto past = reinterpret_cast<const FlutterDesktopMessageResponseHandle*>(
      reinterpret_cast<uintptr_t>(given) + 1);
  std::string channel;
  EXPECT_EQ(slots.Close(nullptr, &channel), Outcome::kUnknown);
  EXPECT_EQ(slots.Close(past, &channel), Outcome::kUnknown);
  EXPECT_EQ(slots.Close(given, &channel), Outcome::kFirstAnswer);
}

TEST(AnswerSlotsTest, AnsweredSlotsDoNotPileUpOverALongRun) {
  // A message left unanswered stays answerable however many others come and go.
  AnswerSlots slots;
  const FlutterDesktopMessageResponseHandle* waiting = slots.Open("test/waiting");
  std::string channel;
  for (int message = 0; message < 100000; ++message) {
    ASSERT_EQ(slots.Close(slots.Open("test/busy"), &channel), Outcome::kFirstAnswer);
  }
  EXPECT_EQ(slots.open_count(), 1u);
  // The oldest number still finds its own channel after 100000 later ones were opened and erased.
  EXPECT_EQ(slots.Close(waiting, &channel), Outcome::kFirstAnswer);
  EXPECT_EQ(channel, "test/waiting");
  EXPECT_EQ(slots.open_count(), 0u);
}

}  // namespace
}  // namespace embedding
