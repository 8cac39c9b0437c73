/*
 * Checks the ownership rules of UniqueAny with a fake resource whose closes are written to a list
 * instead of freeing anything. Each case creates and destroys its owners, then compares that list
 * with the expected values in order, so a missed, doubled or misplaced close shows up. The list is
 * shared by the whole file and has to be emptied before each case.
 */
#include "win32/unique_any.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace win32 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A resource kind whose values are ints, -1 meaning "nothing held"; every close is recorded
// and fails for the value 13.
std::vector<int> closed;

// The traits functions are static and have no object to keep a record in, hence the list at
// namespace level.
struct RecordingTraits {
  using Type = int;
  static Type Invalid() { return -1; }
  static bool Close(Type value) {
    closed.push_back(value);
    return value != 13;
  }
};
using UniqueRecorded = UniqueAny<RecordingTraits>;

class UniqueAnyTest : public ::testing::Test {
 protected:
  void SetUp() override { closed.clear(); }
};

TEST_F(UniqueAnyTest, EveryValueIsClosedOnceAndTheNoneValueNever) {
  struct Case {
    std::string name;
    // The owners live inside the function, so their destructors have run by the time it returns
    // and the list is complete.
    std::function<void()> run;
    std::vector<int> closed_in_order;
  };
  const std::vector<Case> cases = {
      {"default made", [] { UniqueRecorded owner; }, {}},
      {"holding the none value", [] { UniqueRecorded owner(-1); }, {}},
      {"end of scope", [] { UniqueRecorded owner(1); }, {1}},
      {"reset to another value closes the old one only",
       [] {
         UniqueRecorded owner(1);
         // Closes 1 at once; 2 follows at the end of the scope, which gives {1, 2}.
         owner.reset(2);
         EXPECT_EQ(owner.get(), 2);
       },
       {1, 2}},
      {"reset to the same value keeps nothing twice",
       [] {
         UniqueRecorded owner(1);
         owner.reset();
         // The second reset finds -1 and closes nothing.
         owner.reset();
         EXPECT_FALSE(owner.is_valid());
       },
       {1}},
      {"released value is the caller's",
       [] {
         UniqueRecorded owner(1);
         EXPECT_EQ(owner.release(), 1);
         EXPECT_FALSE(owner);
       },
       {}},
      {"move construction hands the value over",
       [] {
         UniqueRecorded first(1);
         UniqueRecorded second(std::move(first));
         EXPECT_EQ(second.get(), 1);
         EXPECT_EQ(first.get(), -1);  // NOLINT(bugprone-use-after-move): the moved-from state
       },
       {1}},
      {"move assignment closes what the target held",
       [] {
         UniqueRecorded first(1);
         UniqueRecorded second(2);
         second = std::move(first);
         // Checked before the scope ends: only the target's old 2 is closed so far. The moved-in 1
         // follows when second is destroyed, and first, now holding -1, adds nothing.
         EXPECT_THAT(closed, ElementsAre(2));
         EXPECT_EQ(second.get(), 1);
       },
       {2, 1}},
      {"move assignment to itself keeps the value",
       [] {
         UniqueRecorded owner(1);
         UniqueRecorded& same = owner;
         owner = std::move(same);
         EXPECT_THAT(closed, IsEmpty());
         EXPECT_EQ(owner.get(), 1);
       },
       {1}},
      {"put frees the old value and takes the new one",
       [] {
         UniqueRecorded owner(1);
         *owner.put() = 2;
         // put() has closed 1 and set -1 before the 2 is written through the pointer.
         EXPECT_THAT(closed, ElementsAre(1));
       },
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not per case.
    closed.clear();
    c.run();
    EXPECT_THAT(closed, ElementsAreArray(c.closed_in_order));
  }
}

TEST_F(UniqueAnyTest, CloseReportsTheResultAndLeavesNothingToCloseAgain) {
  struct Case {
    int value;
    bool succeeds;
    std::vector<int> closed;
  };
  // close() gives up the value before freeing it, so the failing 13 is not tried again by the
  // destructor. For -1 it reports success without calling Close.
  const Case cases[] = {{1, true, {1}}, {13, false, {13}}, {-1, true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    closed.clear();
    {
      UniqueRecorded owner(c.value);
      EXPECT_EQ(owner.close(), c.succeeds);
      EXPECT_FALSE(owner.is_valid());
    }
    EXPECT_THAT(closed, ElementsAreArray(c.closed));
  }
}

}  // namespace
}  // namespace win32
