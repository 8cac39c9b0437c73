#include "firebase_bridge/heartbeat/heartbeat_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace firebase {
namespace heartbeat {
namespace {

NativePath Native(const std::string& utf8) {
  NativePath native;
  std::string error;
  EXPECT_TRUE(Utf8ToNative(utf8, &native, &error)) << error;
  return native;
}

std::string Utf8(const NativePath& native) {
  std::string utf8;
  std::string error;
  EXPECT_TRUE(NativeToUtf8(native, &utf8, &error)) << error;
  return utf8;
}

// Checks the form of a shortened name: a beginning of `name`, '.', 32 lower-case hex digits.
void ExpectShortenedForm(const std::string& shortened, const std::string& name) {
  ASSERT_GT(shortened.size(), kDigestSuffixUnits);
  const size_t prefix = shortened.size() - kDigestSuffixUnits;
  EXPECT_EQ(shortened.substr(0, prefix), name.substr(0, prefix));
  EXPECT_EQ(shortened[prefix], '.');
  EXPECT_EQ(shortened.find_first_not_of("0123456789abcdef", prefix + 1), std::string::npos)
      << shortened;
}

// The whole rule, from an app's package name and name to its file's name.
TEST(HeartbeatFileNameTest, NamesTheFileAfterTheKeyWithoutFileNameCharacters) {
  const std::string long_name(300, 'a');
  const struct {
    const char* package_name;
    std::string app_name;
    std::string file_name;
  } kCases[] = {
      {"", "__FIRAPP_DEFAULT", "heartbeats-__FIRAPP_DEFAULT"},
      {"", "main.beta:2", "heartbeats-mainbeta2"},
      {"", "/\\?%*:|<>.,;=\"x", "heartbeats-x"},
      {"com.example", "a", "heartbeats-comexamplea"},
      {"", "[ Z\xC3\xBCrich ]", "heartbeats-[ Z\xC3\xBCrich ]"},
      // Shortened to 255 units; the digest is of the whole key, its leading '.' included.
      {"", long_name, "heartbeats-" + std::string(211, 'a') + ".0fae4f6eee0fecc1a42f355a3a10fbca"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.app_name);
    const std::string key = HeartbeatKey(c.package_name, c.app_name);
    EXPECT_EQ(key, std::string(c.package_name) + "." + c.app_name);
    NativePath name;
    std::string error;
    ASSERT_TRUE(HeartbeatFileName(key, &name, &error)) << error;
    EXPECT_EQ(Utf8(name), c.file_name);
  }
}

TEST(FitFileNameTest, KeepsEveryNameThatFitsAndShortensTheRest) {
  const struct {
    size_t units;
    bool kept;
  } kCases[] = {{12, true},
                {kMaxFileNameUnits - 1, true},
                {kMaxFileNameUnits, true},
                {kMaxFileNameUnits + 1, false},
                {375, false},
                {4000, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.units);
    const std::string name = "heartbeats-" + std::string(c.units - 11, 'x');
    ASSERT_EQ(name.size(), c.units);
    const NativePath fitted = FitFileName(Native(name), name, kMaxFileNameUnits);
    if (c.kept) {
      EXPECT_EQ(Utf8(fitted), name);
    } else {
      // ASCII fills the limit exactly: no unit of the name is given away.
      EXPECT_EQ(fitted.size(), kMaxFileNameUnits);
      ExpectShortenedForm(Utf8(fitted), name);
    }
  }
}

// The digest is SHA-256 of the identity, so the name is the same on every run and machine.
TEST(FitFileNameTest, ShortenedNameIsFixedByTheIdentity) {
  const std::string key(300, 'a');
  const NativePath fitted = FitFileName(Native("heartbeats-" + key), key, kMaxFileNameUnits);
  EXPECT_EQ(Utf8(fitted),
            "heartbeats-" + std::string(211, 'a') + ".9835fa6bf4e20a9b9ea812506302e989");
}

TEST(FitFileNameTest, NamesSharingTheirFirst240CharactersStayApart) {
  const std::string common = std::string(240, 'L');
  const std::string first = common + "-first-app-name-that-goes-on-and-on";
  const std::string second = common + "-second-app-name-that-goes-on-and-on";
  const NativePath a = FitFileName(Native("heartbeats-" + first), first, kMaxFileNameUnits);
  const NativePath b = FitFileName(Native("heartbeats-" + second), second, kMaxFileNameUnits);
  EXPECT_NE(a, b);
  EXPECT_LE(a.size(), kMaxFileNameUnits);
  EXPECT_LE(b.size(), kMaxFileNameUnits);
  ExpectShortenedForm(Utf8(a), "heartbeats-" + first);
  ExpectShortenedForm(Utf8(b), "heartbeats-" + second);
}

// Characters of one to four UTF-8 bytes (one or two UTF-16 units), cut at every offset: the
// shortened name converts back to UTF-8 whole, and gives away less than one character.
TEST(FitFileNameTest, NeverSplitsACharacter) {
  for (const std::string character : {"e", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    const std::string name = "heartbeats-" + [&] {
      std::string text;
      for (int i = 0; i < 40; ++i) text += character;
      return text;
    }();
    const size_t character_units = Native(character).size();
    for (size_t limit = 40; limit < 44; ++limit) {
      SCOPED_TRACE(character + " limit " + std::to_string(limit));
      const NativePath fitted = FitFileName(Native(name), name, limit);
      EXPECT_LE(fitted.size(), limit);
      EXPECT_GT(fitted.size() + character_units, limit);
      ExpectShortenedForm(Utf8(fitted), name);
    }
  }
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
