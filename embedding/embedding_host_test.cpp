// End-to-end tests of the embedding, the client wrapper and the stand-in plugins: the test
// host runs a peer script from a fresh bundle and the transcript is compared line by line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "embedding/child_process.h"
#include "embedding/test_bundle.h"
#include "standin_plugins/standin_plugins.h"

namespace embedding {
namespace {

constexpr DWORD kTimeoutMs = 60000;
constexpr char kDuplicateLine[] =
    "Error: Response can be set only once. Ignoring duplicate response.";

// Runs the test host over `bundle` from a working folder other than the executable's, with
// the bundle given relative to the executable, so paths must be resolved against it.
ChildResult RunHost(const TestBundle& bundle, const std::vector<std::wstring>& arguments = {}) {
  std::vector<std::wstring> host_arguments{bundle.relative_data_folder()};
  host_arguments.insert(host_arguments.end(), arguments.begin(), arguments.end());
  return RunChild(ExecutableFolder() + L"\\embedding_test_host.exe", host_arguments, bundle.root(),
                  kTimeoutMs);
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> selected;
  for (const std::string& line : Lines(text)) {
    if (line.compare(0, prefix.size(), prefix) == 0) selected.push_back(line);
  }
  return selected;
}

size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(EmbeddingHostTest, ScriptRoundTripGivesTheTranscriptInOrder) {
  TestBundle bundle(
      "# a comment and a blank line are skipped\n"
      "\n"
      "send test/echo hex:0702C3A9\n"
      "send no.such.channel hex:00\n"
      "send test/echo -\r\n"
      "bogus 1\n"
      "send test/echo hex:0g\n"
      "wait 50\n"
      "send test/thread hex:0c0100\n"
      "send test/twice hex:01\n"
      "send test/silent hex:02\n");
  const ChildResult result = RunHost(bundle, {L"first", L"Сериал \"Тилборн\"", L"a\\b"});
  ASSERT_TRUE(result.started);
  ASSERT_FALSE(result.timed_out) << result.out;
  EXPECT_EQ(result.exit_code, 0u) << result.err;

  const std::vector<std::string> expected{
      "peer: args [\"first\",\"Сериал \\\"Тилборн\\\"\",\"a\\\\b\"]",
      "peer: reply test/echo 0702c3a9",
      "peer: reply no.such.channel -",
      "peer: reply test/echo -",
      "peer: error 6 unknown step: bogus",
      "peer: error 7 expected the second hex digit of a byte at column 21, found 'g'",
      "peer: reply test/thread 0c0100",
      "peer: reply test/twice 01",
      "peer: noreply test/silent",
  };
  EXPECT_EQ(LinesStartingWith(result.out, "peer: "), expected) << result.out;

  // The second answer of test/twice is refused once; the answer that test/silent gives
  // after the engine ended is dropped without a word.
  const std::vector<std::string> errors = Lines(result.err);
  EXPECT_EQ(CountOf(errors, kDuplicateLine), 1u) << result.err;
  // The send that nothing handled says so on standard error, the transcript's lines unchanged.
  EXPECT_EQ(CountOf(errors, "Nothing handles channel no.such.channel: the reply is empty"), 1u)
      << result.err;

  // The next-frame callback ran once although every reply drew another frame; the test
  // plugin went with its registrar when the engine ended, after the noreply line.
  const std::vector<std::string> host = LinesStartingWith(result.out, "host: ");
  EXPECT_EQ(CountOf(host, "host: next frame"), 1u) << result.out;
  const std::vector<std::string> ending(host.end() - std::min<size_t>(host.size(), 3), host.end());
  EXPECT_EQ(ending, (std::vector<std::string>{"host: test plugin destroyed", "host: engine ended",
                                              "host: exit"}))
      << result.out;
  const std::vector<std::string> lines = Lines(result.out);
  const auto noreply = std::find(lines.begin(), lines.end(), "peer: noreply test/silent");
  const auto destroyed = std::find(lines.begin(), lines.end(), "host: test plugin destroyed");
  EXPECT_LT(noreply, destroyed);
}

TEST(EmbeddingHostTest, ExpectationsSayNothingWhenMetAndShowBothValuesWhenNot) {
  TestBundle bundle(
      "send test/echo [\"Тилборн\", 7, 7L, #129[null]]\n"
      "expect [\"Тилборн\", 7, 7L, #129[null]]\n"
      "expect [\"Тилборн\", 7, 7, #129[null]]\n"
      "send no.such.channel [1]\n"
      "expect -\n"
      "expect null\n"
      "send test/echo +12\n"
      "expect hex:030C000000\n"
      "expect hex:12\n"
      "expect [\n"
      "quit\n");
  const ChildResult result = RunHost(bundle);
  ASSERT_FALSE(result.timed_out) << result.out;
  EXPECT_EQ(result.exit_code, 0u) << result.err;
  const std::vector<std::string> expected{
      "peer: args []",
      "peer: reply test/echo "
      "0c04070ed0a2d0b8d0bbd0b1d0bed180d0bd0307000000040700000000000000810c0100",
      "peer: mismatch 3 got [\"Тилборн\", 7, 7L, #129[null]] want [\"Тилборн\", 7, 7, #129[null]]",
      "peer: reply no.such.channel -",
      "peer: mismatch 6 got - want null",
      "peer: reply test/echo 030c000000",
      // A number is always a number; bytes are written after hex:.
      "peer: mismatch 9 got 12 want hex:12",
      "peer: error 10 expected a value at column 9, found the end of the line",
  };
  EXPECT_EQ(LinesStartingWith(result.out, "peer: "), expected) << result.out;
}

TEST(EmbeddingHostTest, EveryStandinPluginAnswersWithItsRegistrarName) {
  std::string script;
  std::vector<std::string> expected{"peer: args []"};
  for (const StandinPlugin& plugin : kStandinPlugins) {
    const std::string name = plugin.registrar_name;
    script += "send tilborn.standin/" + name + " -\n";
    // A string of the standard codec: type 7, a one-byte size, the bytes.
    std::string hex;
    char byte[3];
    snprintf(byte, sizeof(byte), "%02x", static_cast<unsigned>(name.size()));
    hex = std::string("07") + byte;
    for (unsigned char c : name) {
      snprintf(byte, sizeof(byte), "%02x", c);
      hex += byte;
    }
    expected.push_back("peer: reply tilborn.standin/" + name + " " + hex);
  }
  script += "quit\n";
  TestBundle bundle(script);

  const ChildResult result = RunHost(bundle);
  ASSERT_FALSE(result.timed_out) << result.out;
  EXPECT_EQ(result.exit_code, 0u) << result.err;
  EXPECT_EQ(LinesStartingWith(result.out, "peer: "), expected) << result.out;
  EXPECT_EQ(result.err, "");
}

TEST(EmbeddingHostTest, AnUnusableBundleMakesNoView) {
  struct Case {
    const char* name;
    TestBundle::Parts parts;
  };
  const Case cases[] = {
      {"no application library", {/*app_library=*/false, /*assets_folder=*/true}},
      {"no assets folder", {/*app_library=*/true, /*assets_folder=*/false}},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    TestBundle bundle("quit\n", test_case.parts);
    const ChildResult result = RunHost(bundle);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 1u);
    EXPECT_EQ(Lines(result.err),
              (std::vector<std::string>{
                  "Failed to create view controller.",
                  "Cannot get plugin registrar on an engine that isn't running; call Run first."}));
    EXPECT_EQ(Lines(result.out), std::vector<std::string>{"host: no registrar without an engine"});
  }
}

}  // namespace
}  // namespace embedding
