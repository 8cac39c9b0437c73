/*
 * Checks that a command line is split into UTF-8 arguments without the executable's name, and that
 * an element which cannot be converted loses only its own text. Whole command lines go through
 * CollectArguments, which shows that neighbours and positions survive; the exact length limit and
 * the null case go straight to WideToUtf8. kLimit repeats the converter's limit by value, so the
 * two must change together.
 */
#include "host/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// The limit of one converted element, in UTF-16 code units.
constexpr size_t kLimit = 32767;

const std::wstring kSmile = L"\xD83D\xDE00";  // U+1F600 as a surrogate pair
const std::string kSmileUtf8 = "\xF0\x9F\x98\x80";

TEST(CollectArgumentsTest, ConvertsEveryElementAfterTheExecutableName) {
  struct Case {
    const char* name;
    std::wstring command_line;
    std::vector<std::string> expected;
  };
  // A bad surrogate empties its element but does not remove it: the one with x and y around a lone
  // high half comes back as "" between "a" and "b", so later arguments keep their index.
  const std::vector<Case> cases = {
      {"only the executable", L"C:\\app\\tilborn_app.exe", {}},
      {"quoted executable only", L"\"C:\\my app\\tilborn_app.exe\"", {}},
      {"plain ASCII", L"app.exe --flag value", {"--flag", "value"}},
      {"empty quoted element keeps its place", L"app.exe a \"\" b", {"a", "", "b"}},
      {"empty quoted element last", L"app.exe a \"\"", {"a", ""}},
      {"spaces inside quotes", L"app.exe \"two words\"", {"two words"}},
      {"Cyrillic, two bytes a letter",
       L"app.exe \x0421\x0435\x0440\x0438\x0430\x043B",
       {"\xD0\xA1\xD0\xB5\xD1\x80\xD0\xB8\xD0\xB0\xD0\xBB"}},
      {"pair outside the BMP", L"app.exe " + kSmile, {kSmileUtf8}},
      {"unpaired high surrogate, neighbours intact", L"app.exe a x\xD83Dy b", {"a", "", "b"}},
      {"unpaired low surrogate, neighbours intact", L"app.exe a \xDE00 b", {"a", "", "b"}},
      {"swapped pair", L"app.exe a \xDE00\xD83D b", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(CollectArguments(c.command_line.c_str()), ElementsAreArray(c.expected));
  }
}

TEST(CollectArgumentsTest, LongElementIsCutWithoutDisturbingItsNeighbours) {
  const std::wstring long_element(kLimit + 100, L'a');
  // 32766 letters and a pair make 32768 units, so the cut at 32767 keeps only the high half and
  // the element becomes empty.
  const std::wstring cut_in_pair = std::wstring(kLimit - 1, L'b') + kSmile;
  const std::vector<std::string> arguments =
      CollectArguments((L"app.exe first " + long_element + L" " + cut_in_pair + L" last").c_str());
  // Fatal, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[0], "first");
  EXPECT_EQ(arguments[1], std::string(kLimit, 'a'));
  EXPECT_EQ(arguments[2], "") << "the cut falls between the halves of a pair";
  EXPECT_EQ(arguments[3], "last");
}

TEST(WideToUtf8Test, ConvertsUpToTheLimit) {
  struct Case {
    const char* name;
    std::wstring input;
    std::string expected;
  };
  // The limit counts UTF-16 units, not bytes: 32765 letters and a pair fill it exactly and yield
  // 32769 bytes of UTF-8. With one more letter in front, the low half falls outside and the result
  // is empty.
  const std::vector<Case> cases = {
      {"empty", L"", ""},
      {"exactly the limit", std::wstring(kLimit, L'z'), std::string(kLimit, 'z')},
      {"one past the limit", std::wstring(kLimit + 1, L'z'), std::string(kLimit, 'z')},
      {"pair ends exactly at the limit", std::wstring(kLimit - 2, L'z') + kSmile,
       std::string(kLimit - 2, 'z') + kSmileUtf8},
      {"cut between the halves of a pair", std::wstring(kLimit - 1, L'z') + kSmile, ""},
      {"cut right after a pair", std::wstring(kLimit - 2, L'z') + kSmile + L"tail",
       std::string(kLimit - 2, 'z') + kSmileUtf8},
      {"three-byte character", L"\x20AC", "\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WideToUtf8(c.input.c_str()), c.expected);
  }
}

TEST(WideToUtf8Test, NullIsEmpty) { EXPECT_EQ(WideToUtf8(nullptr), ""); }

}  // namespace
