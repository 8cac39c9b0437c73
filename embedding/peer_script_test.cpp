#include "embedding/peer_script.h"

#include <gtest/gtest.h>

namespace embedding {
namespace {

// One step written compactly: "send <channel> <hex>", "expect <hex>", "wait <ms>", "quit" or
// "error <line> <text>".
std::string Describe(const PeerStep& step) {
  switch (step.kind) {
    case PeerStep::Kind::kSend:
      return "send " + step.channel + " " + TranscriptHex(step.message.data(), step.message.size());
    case PeerStep::Kind::kExpect:
      return "expect " + TranscriptHex(step.message.data(), step.message.size());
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
      // A message is hex, "-" or a value, to the end of the line.
      {"send x 0\nsend x +12\nsend x [1, \"a b\"]\t\r\nsend x #129 null\n",
       {"send x 0300000000", "send x 030c000000", "send x 0c0203010000000703612062",
        "send x 8100"}},
      {"send x zz\nsend x\nsend x 00 00\nsend x [1,\n",
       {"error 1 expected a value at column 8, found 'z'",
        "error 2 send needs a channel and a message",
        "error 3 expected a number without leading zeros at column 8, found '0'",
        "error 4 expected a value at column 11, found the end of the line"}},
      // Bytes are written after hex:; bare hex digits, as older scripts wrote bytes, still
      // mean them where they cannot mean a number.
      {"send x hex:0C0100\nsend x hex:12\nsend x 0c0100\nsend x 12\nsend x 00\nsend x hex:1\n",
       {"send x 0c0100", "send x 12", "send x 0c0100", "send x 030c000000", "send x 00",
        "error 6 expected the second hex digit of a byte at column 13, found the end of the line"}},
      // Strings must be UTF-8; what cannot be seen is shown escaped.
      {"send x \"\xff\xfe\"\n\xe2\x80\x8bsend x 00\nsend x [1\xe2\x80\xa8]\nsend x [1\xcc\x81]\n",
       {"error 1 expected a UTF-8 character at column 9, found '\\xff'",
        "error 2 unknown step: \\u200bsend",
        "error 3 expected ',' or ']' at column 10, found '\\u2028'",
        "error 4 expected ',' or ']' at column 10, found '\\u0301'"}},
      // A short \u escape is reported where it ends.
      {"send x \"Сериал\\u00\"\n",
       {"error 1 expected a hex digit (\\u takes four) at column 19, found '\"'"}},
      // Columns count characters, not bytes.
      {"send канал \"Тилборн\" x\nsend x [1 ё]\n",
       {"error 1 expected the end of the line at column 22, found 'x'",
        "error 2 expected ',' or ']' at column 11, found 'ё'"}},
      // An expectation checks the reply to the send before it.
      {"send x 00\nexpect [null]\nexpect -\nexpect  0C0100 \n",
       {"send x 00", "expect 0c0100", "expect -", "expect 0c0100"}},
      {"expect 00\nsend x zz\nexpect 00\nwait 1\nexpect 00\nsend x 01\nexpect 00\nexpect\n",
       {"error 1 expect has no reply to check: no send before it",
        "error 2 expected a value at column 8, found 'z'",
        "error 3 expect has no reply to check: the send on line 2 could not be read", "wait 1",
        "error 5 expect has no reply to check: the send on line 2 could not be read", "send x 01",
        "expect 00", "error 8 expect needs a message"}},
      {"expect [1 2]\n", {"error 1 expected ',' or ']' at column 11, found '2'"}},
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
