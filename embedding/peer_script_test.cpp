#include "embedding/peer_script.h"

#include <gtest/gtest.h>

namespace embedding {
namespace {

// One step written compactly: "send <channel> <hex>", "wait <ms>", "quit" or
// "error <line> <text>".
std::string Describe(const PeerStep& step) {
  switch (step.kind) {
    case PeerStep::Kind::kSend:
      return "send " + step.channel + " " + TranscriptHex(step.message.data(), step.message.size());
    case PeerStep::Kind::kWait:
      return "wait " + std::to_string(step.milliseconds);
    case PeerStep::Kind::kQuit:
      return "quit";
    case PeerStep::Kind::kError:
      return "error " + std::to_string(step.line) + " " + step.error;
  }
  return "";
}

TEST(PeerScriptTest, ReadsStepsAndReportsUnreadableLinesInPlace) {
  struct Case {
    const char* script;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"", {}},
      {"\n  \n# send a 00\n   # indented comment\n", {}},
      {"send a.b/c 0A0b\n", {"send a.b/c 0a0b"}},
      {"  send\tx   -  \r\n", {"send x -"}},
      {"send x 0\nsend x zz\nsend x\nsend x 00 00\n",
       {"error 1 not hex bytes: 0", "error 2 not hex bytes: zz",
        "error 3 send needs a channel and hex bytes",
        "error 4 send needs a channel and hex bytes"}},
      {"wait 0\nwait 1500\nwait -1\nwait 1x\nwait\nwait 9999999999\n",
       {"wait 0", "wait 1500", "error 3 wait needs a number of milliseconds",
        "error 4 wait needs a number of milliseconds",
        "error 5 wait needs a number of milliseconds",
        "error 6 wait needs a number of milliseconds"}},
      {"quit\nquit now\nQUIT\n",
       {"quit", "error 2 quit takes nothing", "error 3 unknown step: QUIT"}},
      {"send x 01", {"send x 01"}},  // no line end after the last step
      // A byte-order mark before the first line is not part of it.
      {"\xEF\xBB\xBF# comment\nsend x 01\n", {"send x 01"}},
      {"\xEF\xBB\xBFquit\n", {"quit"}},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.script);
    std::vector<std::string> steps;
    for (const PeerStep& step : ParsePeerScript(test_case.script)) steps.push_back(Describe(step));
    EXPECT_EQ(steps, test_case.steps);
  }
}

TEST(PeerScriptTest, ArgumentsBecomeAJsonArrayOfUtf8Strings) {
  EXPECT_EQ(JsonStringArray({}), "[]");
  EXPECT_EQ(JsonStringArray({"", "Тилборн", "a \"b\" \\c", std::string("\x01\n\x7f", 3)}),
            "[\"\",\"Тилборн\",\"a \\\"b\\\" \\\\c\",\"\\u0001\\u000a\\u007f\"]");
}

}  // namespace
}  // namespace embedding
