/*
 * Checks both conversion directions in their refusing and replacing forms. Valid text must come
 * out the same from either form; invalid text must give no value and an error code from one, and
 * text with U+FFFD from the other. Expected results are written as escaped bytes and UTF-16 units,
 * so they do not depend on the encoding of the source.
 */
#include "win32/utf_conversion.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace win32 {
namespace {

using namespace std::string_literals;

// Valid text in both encodings: each direction gives the other exactly, whichever way it
// treats invalid input.
TEST(UtfConversionTest, ValidTextConvertsExactlyBothWays) {
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring utf16;
  };
  // The s suffix keeps the full length of the embedded NUL row; plain literals would end at the
  // NUL and compare just "a".
  const Case cases[] = {
      {"empty", "", L""},
      {"ASCII", "google-services.json", L"google-services.json"},
      {"Cyrillic", "\xD0\xA1\xD0\xB5\xD1\x80\xD0\xB8\xD0\xB0\xD0\xBB",
       L"\u0421\u0435\u0440\u0438\u0430\u043B"},
      {"outside the basic plane (a surrogate pair)", "\xF0\x9F\x94\xA5", L"\xD83D\xDD25"},
      {"embedded NUL kept", "a\0b"s, L"a\0b"s},
      {"the replacement character itself", "\xEF\xBF\xBD", L"\xFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An optional without a value equals no text, not even empty text, so the first row also
    // proves that empty input is not refused.
    EXPECT_EQ(Utf8ToUtf16RefusingInvalid(c.utf8), c.utf16);
    EXPECT_EQ(Utf8ToUtf16ReplacingInvalid(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8RefusingInvalid(c.utf16), c.utf8);
    EXPECT_EQ(Utf16ToUtf8ReplacingInvalid(c.utf16), c.utf8);
  }
}

TEST(UtfConversionTest, InvalidUtf8IsRefusedWithItsReasonOrReplaced) {
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring replaced;
  };
  // The two bytes E2 82 begin a three-byte sequence and together become one U+FFFD, not two.
  const Case cases[] = {
      {"lone continuation byte", "a\x80z", L"a\xFFFDz"},
      {"sequence cut short at the end", "a\xE2\x82", L"a\xFFFD"},
      {"byte that never occurs", "\xFF", L"\xFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared first, so that the code read below cannot be left over from an earlier row.
    SetLastError(0);
    EXPECT_EQ(Utf8ToUtf16RefusingInvalid(c.utf8), std::nullopt);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(Utf8ToUtf16ReplacingInvalid(c.utf8), c.replaced);
  }
}

TEST(UtfConversionTest, UnpairedSurrogatesAreRefusedWithTheirReasonOrReplaced) {
  struct Case {
    const char* name;
    std::wstring utf16;
    std::string replaced;
  };
  // EF BF BD is U+FFFD in UTF-8; the valid letter beside each surrogate must survive.
  const Case cases[] = {
      {"high surrogate at the end", L"a\xD83D", "a\xEF\xBF\xBD"},
      {"low surrogate alone", L"\xDD25z", "\xEF\xBF\xBDz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(Utf16ToUtf8RefusingInvalid(c.utf16), std::nullopt);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(Utf16ToUtf8ReplacingInvalid(c.utf16), c.replaced);
  }
}

}  // namespace
}  // namespace win32
