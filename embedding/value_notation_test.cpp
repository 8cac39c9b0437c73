/*
 * Checks the text notation for flutter::EncodableValue in both directions, through ParseValue and
 * PrintValue. Malformed texts must be refused with an exact offset and a phrase for what was
 * expected there. Valid characters and deeply nested lists must survive a round trip. The tests
 * share no state; the two that go through characters build their input with Utf8, and its bytes
 * also serve as the expected output where nothing is escaped.
 */
#include "embedding/value_notation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace embedding {
namespace {

// Offsets count bytes, not characters: in the Cyrillic row the quote takes byte 0, six letters
// take bytes 1 to 12 and the short escape bytes 13 to 16, so the error stands at 17.
TEST(ValueNotationTest, SaysWhereReadingStoppedAndWhatWasExpected) {
  // The fields own their strings because the nesting rows are concatenated at run time.
  struct Case {
    std::string text;
    std::string error;  // "<offset> <expected>"
  };
  // Its brackets fill offsets 0 to 255, so one more value at 256 is a level too deep. In the last
  // row the type prefix takes bytes 0 to 3 and counts as a level, as do the 255 brackets up to
  // byte 258. The limit is then reported at 259, where the text ends, rather than a missing value.
  const std::string deep(256, '[');
  const Case cases[] = {
      {"", "0 a value"},
      {"   ", "3 a value"},
      {"nul", "0 a value"},
      {"nullx", "0 a value"},
      {"[1, 2", "5 ',' or ']'"},
      {"[1 2]", "3 ',' or ']'"},
      {"[1,]", "3 a value"},
      {"[,]", "1 a value"},
      {"{1 2}", "3 ':'"},
      {"{1: 2,", "6 a value"},
      {"{1: 2]", "5 ',' or '}'"},
      {"{\"a\": 1, \"a\": 2}", "9 a key the map does not hold yet"},
      {"1 2", "2 the end of the line"},
      {"[1] x", "4 the end of the line"},
      {"-", "1 a digit"},
      {"-x", "1 a number"},
      {"1.", "2 a digit"},
      {"1.5e", "4 a digit"},
      {"1.5L", "3 the end of the line"},
      {"9223372036854775808", "0 an integer from -9223372036854775808 to 9223372036854775807"},
      {"-9223372036854775809", "0 an integer from -9223372036854775808 to 9223372036854775807"},
      {"1e400", "0 a number a double can hold"},
      {"\"abc", "4 '\"' closing the string"},
      {"\"a\tb\"", "2 an escape such as \\t in place of a control character"},
      {"\"\\q\"", "1 an escape: \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX"},
      {"\"\\u12g4\"", "5 a hex digit (\\u takes four)"},
      // A short escape: where it ends, not at one of its digits.
      {"\"Сериал\\u00\"", "17 a hex digit (\\u takes four)"},
      {"\"\\u00", "5 a hex digit (\\u takes four)"},
      {"\"\\ud83d\\ude0\"", "12 a hex digit (\\u takes four)"},
      // Strings are sent as UTF-8, so what stands in them must be.
      {"\"ab\xff\xfe\"", "3 a UTF-8 character"},
      {"\"\xc3\"", "1 a UTF-8 character"},
      {"\"\xed\xa0\x80\"", "1 a UTF-8 character"},
      {"\"\xc0\xaf\"", "1 a UTF-8 character"},
      {"007", "0 a number without leading zeros"},
      {"-01", "1 a number without leading zeros"},
      {"[1, 00.5]", "4 a number without leading zeros"},
      {"i32[01]", "4 a number without leading zeros"},
      {"\"\\udc00\"", "1 a character escape, not half a surrogate pair"},
      {"\"\\ud800x\"", "7 the second half of the surrogate pair (\\uDC00 to \\uDFFF)"},
      {"\"\\ud800\\u0041\"", "7 the second half of the surrogate pair (\\uDC00 to \\uDFFF)"},
      {"u8[0a f]", "6 two hex digits or ']'"},
      {"u8[0a, ff]", "5 two hex digits or ']'"},
      {"u8 [0a]", "2 '[' right after u8"},
      {"i32[2147483648]", "4 an integer from -2147483648 to 2147483647"},
      {"i32[1L]", "4 an integer from -2147483648 to 2147483647"},
      {"i32[1.0]", "4 an integer from -2147483648 to 2147483647"},
      {"i64[1, x]", "7 a number"},
      {"f32[1e39]", "4 a number a 32-bit float can hold"},
      {"f64[1L]", "4 a number a double can hold"},
      {"#12[]", "1 a type byte from 128 to 255"},
      {"#127[]", "1 a type byte from 128 to 255"},
      {"#256[]", "1 a type byte from 128 to 255"},
      {"#129", "4 a value"},
      {"[#129]", "5 a value"},
      {deep + "[]", "256 at most 256 levels of nesting"},
      {"#129" + deep.substr(1), "259 at most 256 levels of nesting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    flutter::EncodableValue value;
    NotationError error;
    // An accepted text ends the test here, since the error compared next would then mean nothing.
    ASSERT_FALSE(ParseValue(c.text, &value, &error));
    // Joining both fields lets one comparison check them; a mismatch is recorded and the remaining
    // cases still run.
    EXPECT_EQ(std::to_string(error.offset) + " " + error.expected, c.error);
  }
}

// `code` in UTF-8.
std::string Utf8(char32_t code) {
  std::string text;
  // Surrogates are not refused here: 0xd800 would become ed a0 80, which the test above expects
  // the reader to reject, so callers must leave them out.
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    // The lead byte takes the bits above the low six: 0xe9 gives c3, then a9.
    text += static_cast<char>(0xc0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xe0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    // Four bytes carry 3 + 6 + 6 + 6 bits: 0x1f600 becomes f0 9f 98 80.
    text += static_cast<char>(0xf0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (code & 0x3f));
  }
  return text;
}

TEST(ValueNotationTest, EveryCharacterPrintsAndReadsBack) {
  for (char32_t code = 0; code <= 0x10ffff; ++code) {
    // Surrogate halves are not characters and have no valid UTF-8 form.
    if (code >= 0xd800 && code <= 0xdfff) continue;
    // A std::string keeps its length, so code 0 is tested as one NUL byte and not as empty text.
    const std::string character = Utf8(code);
    std::string printed;
    ASSERT_TRUE(PrintValue(flutter::EncodableValue(character), &printed)) << std::hex << code;
    flutter::EncodableValue reread;
    NotationError error;
    ASSERT_TRUE(ParseValue(printed, &reread, &error)) << printed << ": " << error.expected;
    ASSERT_EQ(std::get<std::string>(reread), character) << printed;
    // Error messages escape what strings escape, with \u.
    if (printed.rfind("\"\\u", 0) == 0) {
      ASSERT_EQ("\"" + VisibleText(character) + "\"", printed);
    }
  }
}

TEST(ValueNotationTest, EscapesWhatUnicodeTellsCannotBeSeenOrToldApart) {
  struct Case {
    const char* name;
    char32_t code;
    bool escaped;
  };
  const Case cases[] = {
      {"control", 0x0085, true},
      {"format character", 0x0600, true},
      {"format character past U+FFFF", 0x13430, true},
      {"direction mark", 0x200f, true},
      {"space other than the plain one", 0x3000, true},
      {"paragraph separator", 0x2029, true},
      {"noncharacter", 0xffff, true},
      {"last code point, a noncharacter", 0x10ffff, true},
      {"default-ignorable letter (Hangul filler)", 0x115f, true},
      {"unassigned default-ignorable", 0xe0080, true},
      {"variation selector", 0xfe0f, true},
      {"combining mark of the combining blocks", 0x0301, true},
      {"enclosing mark of the combining blocks", 0x20e3, true},
      {"combining grapheme joiner", 0x034f, true},
      {"plain space", 0x0020, false},
      {"Cyrillic titlo, a mark of its script's block", 0x0483, false},
      {"Devanagari vowel sign", 0x0941, false},
      {"Arabic vowel mark", 0x064e, false},
      {"private use", 0xe000, false},
      {"emoji", 0x1f600, false},
      {"letter with its accent", 0x00e9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string character = Utf8(c.code);
    std::string printed;
    ASSERT_TRUE(PrintValue(flutter::EncodableValue(character), &printed));
    // The longest escape, a surrogate pair, takes 12 characters and the terminator.
    char escape[16];
    if (c.code < 0x10000) {
      std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c.code));
    } else {
      const unsigned offset = static_cast<unsigned>(c.code - 0x10000);
      std::snprintf(escape, sizeof(escape), "\\u%04x\\u%04x", 0xd800 + (offset >> 10),
                    0xdc00 + (offset & 0x3ff));
    }
    EXPECT_EQ(printed, "\"" + (c.escaped ? std::string(escape) : character) + "\"");
  }
}

// The innermost null counts as a level too: 255 + 1 makes 256, exactly the limit that the error
// cases exceed by one.
TEST(ValueNotationTest, NestsAsDeepAsTheCodecReads) {
  // 255 lists around a null: the deepest message the codec's reader accepts.
  const std::string text = std::string(255, '[') + "null" + std::string(255, ']');
  flutter::EncodableValue value;
  NotationError error;
  ASSERT_TRUE(ParseValue(text, &value, &error)) << error.expected << " at " << error.offset;
  std::string printed;
  ASSERT_TRUE(PrintValue(value, &printed));
  // Equal text shows that the printer reaches the same depth as the reader and puts no spaces
  // between brackets.
  EXPECT_EQ(printed, text);
}

}  // namespace
}  // namespace embedding
