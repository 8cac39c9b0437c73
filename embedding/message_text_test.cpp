#include "embedding/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace embedding {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

TEST(MessageTextTest, ShowsWhatTheViewPaints) {
  struct Case {
    const char* name;
    std::vector<uint8_t> message;
    std::string text;
  };
  const Case cases[] = {
      {"empty", {}, "(empty)"},
      {"success without value", Bytes({0x0c, 0x01, 0x00}), "[null]"},
      {"string", Bytes({0x07, 0x02, 'h', 'i'}), "\"hi\""},
      {"map", Bytes({0x0d, 0x01, 0x03, 0x07, 0, 0, 0, 0x01}), "{7: true}"},
      {"extension record", Bytes({0x0c, 0x01, 0x81, 0x0c, 0x02, 0x07, 0x01, 'k', 0x00}),
       "[#129[\"k\", null]]"},
      {"record without body", Bytes({0x0c, 0x01, 0x81}), "bytes 0c0181"},
      {"trailing bytes", Bytes({0x00, 0x00}), "bytes 0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessageText(c.message.data(), c.message.size()), c.text);
  }
}

}  // namespace
}  // namespace embedding
