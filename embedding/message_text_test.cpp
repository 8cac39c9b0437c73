#include "embedding/message_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "embedding/extension_record_serializer.h"
#include "embedding/peer_script.h"
#include "flutter/hex_bytes.h"
#include "flutter/standard_message_codec.h"

namespace embedding {
namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using flutter::FromHex;
using flutter::ToHex;

const flutter::StandardMessageCodec& Codec() {
  return flutter::StandardMessageCodec::GetInstance(&ExtensionRecordSerializer::GetInstance());
}

std::vector<uint8_t> Encode(const EncodableValue& value) { return *Codec().EncodeMessage(value); }

std::string Text(const std::vector<uint8_t>& message) {
  return MessageText(message.data(), message.size());
}

// The promise the view and the transcript keep: pasted into a script, the text they show
// means exactly the bytes it was made from.
void ExpectReadsBack(const std::string& text, const std::vector<uint8_t>& message) {
  std::vector<uint8_t> reread;
  NotationError error;
  ASSERT_TRUE(ParseMessageText(text, &reread, &error))
      << text << "\n"
      << error.expected << " at offset " << error.offset;
  EXPECT_EQ(ToHex(reread), ToHex(message)) << text;
}

std::vector<uint8_t> DoubleMessage(uint64_t bits) {
  std::vector<uint8_t> message = FromHex("06 00 00 00 00 00 00 00");
  for (int i = 0; i < 8; ++i) message.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  return message;
}

std::vector<uint8_t> DoubleMessage(double number) {
  uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof(bits));
  return DoubleMessage(bits);
}

TEST(MessageTextTest, ShowsEveryKindOfValueAsItReadsBack) {
  struct Case {
    const char* name;
    std::vector<uint8_t> message;
    std::string text;
  };
  const double max_double = std::numeric_limits<double>::max();
  const Case cases[] = {
      {"empty", {}, "-"},
      {"null", FromHex("00"), "null"},
      {"true", FromHex("01"), "true"},
      {"false", FromHex("02"), "false"},
      {"int32 with an odd number of digits", FromHex("03 07 00 00 00"), "7"},
      {"int32 of two digits", FromHex("03 0c 00 00 00"), "12"},
      {"int32 zero", FromHex("03 00 00 00 00"), "0"},
      {"negative int32", FromHex("03 fe ff ff ff"), "-2"},
      {"int32 minimum", FromHex("03 00 00 00 80"), "-2147483648"},
      {"small int64", FromHex("04 07 00 00 00 00 00 00 00"), "7L"},
      {"int64 minimum", FromHex("04 00 00 00 00 00 00 00 80"), "-9223372036854775808L"},
      {"whole double", DoubleMessage(1.0), "1.0"},
      {"negative zero", DoubleMessage(-0.0), "-0.0"},
      {"a tenth", DoubleMessage(0.1), "0.1"},
      {"large double", DoubleMessage(1e300), "1e+300"},
      {"largest double", DoubleMessage(max_double), "1.7976931348623157e+308"},
      {"smallest subnormal", DoubleMessage(uint64_t{1}), "5e-324"},
      {"NaN", DoubleMessage(std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {"negative NaN", DoubleMessage(uint64_t{0xfff8000000000000}), "-NaN"},
      {"infinity", DoubleMessage(std::numeric_limits<double>::infinity()), "Infinity"},
      {"negative infinity", DoubleMessage(-std::numeric_limits<double>::infinity()), "-Infinity"},
      {"string with escapes", flutter::StringValue("Сериал \"q\" \\ \n\r\t\b\f\x01\x7f/"),
       "\"Сериал \\\"q\\\" \\\\ \\n\\r\\t\\b\\f\\u0001\\u007f/\""},
      {"string with NUL", flutter::StringValue(std::string("a\0b", 3)), "\"a\\u0000b\""},
      {"string outside the basic plane", flutter::StringValue("\xF0\x9F\x98\x80"),
       "\"\xF0\x9F\x98\x80\""},
      {"bytes", FromHex("08 03 0a ff 00"), "u8[0a ff 00]"},
      {"no bytes", FromHex("08 00"), "u8[]"},
      {"int32 list", FromHex("09 02 00 00 01 00 00 00 fe ff ff ff"), "i32[1, -2]"},
      {"int64 list", FromHex("0a 01 00 00 00 00 00 00 05 00 00 00 00 00 00 00"), "i64[5]"},
      {"float32 list", FromHex("0e 02 00 00 cd cc cc 3d 00 00 c0 7f"), "f32[0.1, NaN]"},
      {"float64 list",
       FromHex("0b 02 00 00 00 00 00 00 00 00 00 00 00 00 f0 3f"
               "00 00 00 00 00 00 f0 7f"),
       "f64[1.0, Infinity]"},
      {"nested lists", FromHex("0c 03 0c 00 0c 01 00 03 0c 00 00 00"), "[[], [null], 12]"},
      {"map", FromHex("0d 02 03 01 00 00 00 07 01 61 07 01 62 0c 00"), "{1: \"a\", \"b\": []}"},
      {"empty map", FromHex("0d 00"), "{}"},
      {"record with a list body", FromHex("81 0c 02 07 01 6b 00"), "#129[\"k\", null]"},
      {"record with a number body", FromHex("82 03 07 00 00 00"), "#130 7"},
      {"record of a record", FromHex("ff 80 0d 00"), "#255 #128{}"},
      // Messages the notation would write differently are shown byte for byte.
      {"size in its long form", FromHex("07 fe 01 00 61"), "hex:07fe010061"},
      {"padding that is not zero", FromHex("06 01 00 00 00 00 00 00 00 00 00 00 00 00 f0 3f"),
       "hex:0601000000000000000000000000f03f"},
      {"map keys out of order", FromHex("0d 02 07 01 62 00 07 01 61 00"),
       "hex:0d020701620007016100"},
      {"repeated map key", FromHex("0d 02 00 01 00 02"), "hex:0d0200010002"},
      {"NaN with a payload", DoubleMessage(uint64_t{0x7ff8000000000001}),
       "hex:0600000000000000010000000000f87f"},
      {"string that is not UTF-8", FromHex("07 02 c3 28"), "hex:0702c328"},
      {"record without body", FromHex("0c 01 81"), "hex:0c0181"},
      {"trailing bytes", FromHex("00 00"), "hex:0000"},
      {"unknown type byte", FromHex("12"), "hex:12"},
      // Characters that cannot be seen or told from others are escaped, so that two texts
      // that differ never look alike.
      {"combining acute accent", flutter::StringValue("e\xCC\x81 \xC3\xA9"),
       "\"e\\u0301 \xC3\xA9\""},
      {"Cyrillic short i and i with a combining breve", flutter::StringValue("й и\xCC\x86"),
       "\"й и\\u0306\""},
      {"next line and no-break space",
       flutter::StringValue("a\xC2\x85\xC2\xA0"
                            "b"),
       "\"a\\u0085\\u00a0b\""},
      {"zero-width space, line separator, byte-order mark",
       flutter::StringValue("\xE2\x80\x8B\xE2\x80\xA8\xEF\xBB\xBF"), "\"\\u200b\\u2028\\ufeff\""},
      {"tag character past U+FFFF", flutter::StringValue("\xF3\xA0\x80\x81"), "\"\\udb40\\udc01\""},
      // Map keys in their one order: records by their bytes, floats in IEEE total order.
      {"record keys", FromHex("0d 02 81 03 01 00 00 00 00 81 03 02 00 00 00 01"),
       "{#129 1: null, #129 2: true}"},
      {"float keys",
       FromHex("0d 02 06 0000000000 0000000000000080 0301000000 060000 0000000000000000 "
               "0302000000"),
       "{-0.0: 1, 0.0: 2}"},
      {"record keys out of order", FromHex("0d 02 81 03 02 00 00 00 00 81 03 01 00 00 00 01"),
       "hex:0d0281030200000000810301000000"
       "01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(c.message), c.text);
    ExpectReadsBack(Text(c.message), c.message);
  }
}

TEST(MessageTextTest, ReadsBytesValuesOrTheEmptyMessage) {
  struct Case {
    const char* text;
    const char* hex;
  };
  const Case cases[] = {
      {"-", ""},
      // Bytes are written after hex:, in pairs of hex digits of any case.
      {"hex:0C0100", "0c 01 00"},
      {"hex:12", "12"},
      {"hex:1e10", "1e 10"},
      {"hex:0007", "00 07"},
      // A number is always a number, however it looks.
      {"12", "03 0c 00 00 00"},
      {"8100", "03 a4 1f 00 00"},
      {"1e10", "06 00 00 00 00 00 00 00 00 00 00 20 5f a0 02 42"},
      {"0e00", "06 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      // Bare hex digits, as scripts wrote bytes before hex:, still mean them where they can
      // mean no value: numbers have no leading zeros.
      {"0C0100", "0c 01 00"},
      {"00", "00"},
      {"0300000000", "03 00 00 00 00"},
      {"8100ff", "81 00 ff"},
      // Values.
      {"+12", "03 0c 00 00 00"},
      {"7", "03 07 00 00 00"},
      {"0", "03 00 00 00 00"},
      {"7L", "04 07 00 00 00 00 00 00 00"},
      {"+2147483648", "04 00 00 00 80 00 00 00 00"},
      {"-2147483648", "03 00 00 00 80"},
      {"-9223372036854775808", "04 00 00 00 00 00 00 00 80"},
      {"1e3", "06 00 00 00 00 00 00 00 00 00 00 00 00 40 8f 40"},
      {"+1.5", "06 00 00 00 00 00 00 00 00 00 00 00 00 00 f8 3f"},
      {"0.5", "06 00 00 00 00 00 00 00 00 00 00 00 00 00 e0 3f"},
      {"null", "00"},
      {"  [ 1 ,\t2 ]  ", "0c 02 03 01 00 00 00 03 02 00 00 00"},
      {"[1.5]", "0c 01 06 00 00 00 00 00 00 00 00 00 00 00 f8 3f"},
      {"u8[0A FF]", "08 02 0a ff"},
      {"u8[0aff]", "08 02 0a ff"},
      {"i64[1, 2L]", "0a 02 00 00 00 00 00 00 01 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00"},
      {"f64[1]", "0b 01 00 00 00 00 00 00 00 00 00 00 00 00 f0 3f"},
      {"f32[16777217]", "0e 01 00 00 00 00 80 4b"},
      {"\"\\u00e9\\ud83d\\ude00\\/\"", "07 07 c3 a9 f0 9f 98 80 2f"},
      // Map entries are written in the codec's key order, as the host writes them.
      {"{\"b\": 1, \"a\": 2}", "0d 02 07 01 61 03 02 00 00 00 07 01 62 03 01 00 00 00"},
      {"#129[]", "81 0c 00"},
      {"#1297", "81 03 07 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> message{0xee};
    NotationError error;
    ASSERT_TRUE(ParseMessageText(c.text, &message, &error))
        << error.expected << " at offset " << error.offset;
    EXPECT_EQ(ToHex(message), ToHex(FromHex(c.hex)));
  }
}

TEST(MessageTextTest, SaysWhereAMessageCannotBeRead) {
  struct Case {
    const char* text;
    const char* error;  // "<offset> <expected>"
  };
  const Case cases[] = {
      {"hex:", "4 two hex digits"},
      {"hex:0", "5 the second hex digit of a byte"},
      {"hex:0c1", "7 the second hex digit of a byte"},
      {"hex:0g", "5 the second hex digit of a byte"},
      {"hex:zz", "4 two hex digits"},
      {"hex: 0c", "4 two hex digits"},
      // Numbers too long for 64 bits are refused, never taken for bytes.
      {"12345678901234567890", "0 an integer from -9223372036854775808 to 9223372036854775807"},
      {"1e999", "0 a number a double can hold"},
      {"007", "0 a number without leading zeros"},
      {"\"\xff\xfe\"", "1 a UTF-8 character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> message;
    NotationError error;
    ASSERT_FALSE(ParseMessageText(c.text, &message, &error));
    EXPECT_EQ(std::to_string(error.offset) + " " + error.expected, c.error);
  }
}

// Maps keyed by records or floats, which the standard map orders by where records lie in
// memory and merges floats that are equal in value: whatever order a text lists them in, and
// wherever they lie, they are written in one order, and only keys of the same bytes clash.
TEST(MessageTextTest, MapKeysHaveOneOrderAndClashOnlyWithTheSameBytes) {
  struct Case {
    std::vector<const char*> texts;  // the same map, listed in different orders
    const char* shown;               // how the view shows it
  };
  const Case cases[] = {
      {{"{#129 1: \"a\", #129 2: \"b\", #129 3: \"c\"}",
        "{#129 3: \"c\", #129 1: \"a\", #129 2: \"b\"}",
        "{#129 2: \"b\", #129 3: \"c\", #129 1: \"a\"}"},
       "{#129 1: \"a\", #129 2: \"b\", #129 3: \"c\"}"},
      // Records by their bytes: type byte, then the body's bytes (-1 is ff ff ff ff).
      {{"{#130 0: 1, #129 -1: 2, #129 1: 3, #129 \"a\": 4}",
        "{#129 \"a\": 4, #129 1: 3, #129 -1: 2, #130 0: 1}"},
       "{#129 1: 3, #129 -1: 2, #129\"a\": 4, #130 0: 1}"},
      {{"{[#129 2]: 1, [#129 1]: 2, #129 0: 3}", "{#129 0: 3, [#129 1]: 2, [#129 2]: 1}"},
       "{[#129 1]: 2, [#129 2]: 1, #129 0: 3}"},
      {{"{{#129 2: 0}: 1, {#129 1: 0}: 2}", "{{#129 1: 0}: 2, {#129 2: 0}: 1}"},
       "{{#129 1: 0}: 2, {#129 2: 0}: 1}"},
      // Floats in IEEE total order; keys equal in value but not in bytes stay apart.
      {{"{1.0: 1, NaN: 2}", "{NaN: 2, 1.0: 1}"}, "{1.0: 1, NaN: 2}"},
      {{"{0.0: 1, -0.0: 2}", "{-0.0: 2, 0.0: 1}"}, "{-0.0: 2, 0.0: 1}"},
      {{"{NaN: 1, -NaN: 2, -Infinity: 3, 2.5: 4}", "{2.5: 4, -Infinity: 3, NaN: 1, -NaN: 2}"},
       "{-NaN: 2, -Infinity: 3, 2.5: 4, NaN: 1}"},
      {{"{f64[NaN]: 1, f64[1.0]: 2, f32[-0.0]: 3, f32[0.0]: 4}",
        "{f32[0.0]: 4, f32[-0.0]: 3, f64[1.0]: 2, f64[NaN]: 1}"},
       "{f64[1.0]: 2, f64[NaN]: 1, f32[-0.0]: 3, f32[0.0]: 4}"},
      // Kinds as the host orders them, a 32-bit integer apart from a 64-bit one.
      {{"{\"a\": 1, #129 0: 2, 7L: 3, 7: 4, {}: 5}", "{{}: 5, 7: 4, 7L: 3, #129 0: 2, \"a\": 1}"},
       "{7: 4, 7L: 3, \"a\": 1, {}: 5, #129 0: 2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::vector<uint8_t> first;
    for (const char* text : c.texts) {
      SCOPED_TRACE(text);
      // Parsed several times between allocations of other sizes, so that the records lie in
      // other places each time.
      for (int round = 0; round < 4; ++round) {
        std::vector<std::unique_ptr<char[]>> spacers;
        for (int i = 0; i <= round; ++i) spacers.push_back(std::make_unique<char[]>(24 + 40 * i));
        std::vector<uint8_t> message;
        NotationError error;
        ASSERT_TRUE(ParseMessageText(text, &message, &error))
            << error.expected << " at offset " << error.offset;
        if (first.empty()) first = message;
        EXPECT_EQ(ToHex(message), ToHex(first));
        EXPECT_EQ(Text(message), c.shown);
      }
    }
  }

  const char* const duplicates[] = {
      "{#129 1: \"a\", #129 2: \"b\", #129 1: \"c\"}",
      "{[#129 1]: 1, [#129 1]: 2}",
      "{NaN: 1, NaN: 2}",
      "{-0.0: 1, -0.0: 2}",
      "{f32[NaN]: 1, f32[NaN]: 2}",
      "{{#129 1: 0}: 1, {#129 1: 0}: 2}",
  };
  for (const char* text : duplicates) {
    SCOPED_TRACE(text);
    std::vector<uint8_t> message;
    NotationError error;
    ASSERT_FALSE(ParseMessageText(text, &message, &error));
    EXPECT_EQ(error.expected, "a key the map does not hold yet");
    EXPECT_EQ(error.offset, std::string(text).rfind(", ") + 2);
  }
}

// Random values of every kind the codec writes, nested a few levels.
class ValueMaker {
 public:
  explicit ValueMaker(uint32_t seed) : random_(seed) {}

  EncodableValue Make(int depth) {
    switch (Below(depth < 4 ? 16 : 13)) {
      case 0:
        return EncodableValue();
      case 1:
        return EncodableValue(Below(2) == 0);
      case 2:
        return EncodableValue(static_cast<int32_t>(Bits()));
      case 3:
        return EncodableValue(static_cast<int64_t>(Bits()));
      case 4:
        return EncodableValue(static_cast<int32_t>(Below(200)) - 100);
      case 5:
        return EncodableValue(static_cast<int64_t>(Below(200)) - 100);
      case 6:
        return EncodableValue(Double());
      case 7:
        return EncodableValue(String());
      case 8:
        return EncodableValue(Numbers<uint8_t>([this] { return Bits(); }));
      case 9:
        return EncodableValue(Numbers<int32_t>([this] { return Bits(); }));
      case 10:
        return EncodableValue(Numbers<int64_t>([this] { return Bits(); }));
      case 11:
        return EncodableValue(Numbers<double>([this] { return Double(); }));
      case 12:
        return EncodableValue(Numbers<float>([this] { return Float(); }));
      case 13: {
        EncodableList list;
        for (size_t i = Below(5); i > 0; --i) list.push_back(Make(depth + 1));
        return EncodableValue(std::move(list));
      }
      case 14: {
        EncodableMap map;
        for (size_t i = Below(5); i > 0; --i) map[Key(depth + 1)] = Make(depth + 1);
        return EncodableValue(std::move(map));
      }
      default:
        return flutter::CustomEncodableValue(
            ExtensionRecord{static_cast<uint8_t>(128 + Below(128)), Make(depth + 1)});
    }
  }

 private:
  uint64_t Bits() { return (static_cast<uint64_t>(random_()) << 32) | random_(); }
  size_t Below(size_t bound) { return static_cast<size_t>(random_() % bound); }

  // Any bit pattern but NaNs with payloads, which the notation does not spell.
  template <typename T, typename U>
  T FloatFromBits(U bits) {
    T number;
    std::memcpy(&number, &bits, sizeof(number));
    if (std::isnan(number)) {
      number = std::copysign(std::numeric_limits<T>::quiet_NaN(), T(Below(2) == 0 ? 1 : -1));
    }
    return number;
  }
  double Double() {
    const double specials[] = {0.0,  -0.0, 0.1,         1.0,
                               1e21, 1e-7, 123456789.0, std::numeric_limits<double>::infinity()};
    if (Below(3) == 0) return specials[Below(std::size(specials))];
    return FloatFromBits<double>(Bits());
  }
  float Float() { return FloatFromBits<float>(static_cast<uint32_t>(Bits())); }

  std::string String() {
    const std::string pieces[] = {"a",  " ",       "\"",   "\\",   "/",
                                  "\n", "\t",      "\x01", "\x7f", std::string(1, '\0'),
                                  "é",  "Тилборн", ":",    "]",    "😀"};
    std::string text;
    for (size_t i = Below(6); i > 0; --i) text += pieces[Below(std::size(pieces))];
    return text;
  }

  template <typename T, typename Maker>
  std::vector<T> Numbers(Maker make) {
    std::vector<T> numbers;
    for (size_t i = Below(5); i > 0; --i) numbers.push_back(static_cast<T>(make()));
    return numbers;
  }

  // Keys are any value but NaN (which a map cannot order) and records (which maps order by
  // where they are in memory, so no text can fix their order).
  EncodableValue Key(int depth) {
    for (;;) {
      EncodableValue key = Make(depth);
      if (!HasRecordOrNaN(key)) return key;
    }
  }
  static bool HasRecordOrNaN(const EncodableValue& value) {
    if (std::holds_alternative<flutter::CustomEncodableValue>(value)) return true;
    if (const double* number = std::get_if<double>(&value)) return std::isnan(*number);
    if (const auto* list = std::get_if<EncodableList>(&value)) {
      for (const EncodableValue& entry : *list) {
        if (HasRecordOrNaN(entry)) return true;
      }
    }
    if (const auto* map = std::get_if<EncodableMap>(&value)) {
      for (const auto& [key, entry] : *map) {
        if (HasRecordOrNaN(key) || HasRecordOrNaN(entry)) return true;
      }
    }
    return false;
  }

  std::mt19937 random_;
};

TEST(MessageTextTest, RandomValuesAreShownInTheNotationAndReadBackByteForByte) {
  ValueMaker maker(20261214);
  for (int i = 0; i < 3000; ++i) {
    const std::vector<uint8_t> message = Encode(maker.Make(0));
    SCOPED_TRACE(ToHex(message));
    const std::string text = Text(message);
    EXPECT_NE(text, TranscriptHex(message.data(), message.size())) << "fell back to hex";
    ExpectReadsBack(text, message);
  }
}

// The standard value of `value`, its maps EncodableMaps; false when it holds what the
// standard map orders by memory or cannot order: records and NaNs.
bool ToStandard(const EncodableValue& value, EncodableValue* standard) {
  const auto no_nan = [](const auto& numbers) {
    return std::none_of(numbers.begin(), numbers.end(), [](auto n) { return std::isnan(n); });
  };
  if (const double* number = std::get_if<double>(&value)) {
    if (std::isnan(*number)) return false;
  } else if (const auto* float64s = std::get_if<std::vector<double>>(&value)) {
    if (!no_nan(*float64s)) return false;
  } else if (const auto* float32s = std::get_if<std::vector<float>>(&value)) {
    if (!no_nan(*float32s)) return false;
  } else if (const auto* list = std::get_if<EncodableList>(&value)) {
    EncodableList converted(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
      if (!ToStandard((*list)[i], &converted[i])) return false;
    }
    *standard = EncodableValue(std::move(converted));
    return true;
  } else if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&value)) {
    const auto* map = std::any_cast<NotationMap>(&custom->value());
    if (map == nullptr) return false;
    EncodableMap converted;
    for (const auto& [key, entry] : map->entries) {
      EncodableValue standard_key;
      EncodableValue standard_entry;
      if (!ToStandard(key, &standard_key) || !ToStandard(entry, &standard_entry)) return false;
      converted[std::move(standard_key)] = std::move(standard_entry);
    }
    *standard = EncodableValue(std::move(converted));
    return true;
  }
  *standard = value;
  return true;
}

// Whether a map's keys stand apart and in the order in which the host writes them, judged by
// the standard map; maps of several keys holding records or NaNs, which it cannot judge,
// count as out of order.
bool InHostOrder(const NotationMap& map) {
  EncodableMap standard;
  std::vector<EncodableValue> keys;
  for (const auto& entry : map.entries) {
    EncodableValue key;
    if (!ToStandard(entry.first, &key)) return map.entries.size() <= 1;
    standard[key];
    keys.push_back(std::move(key));
  }
  if (standard.size() != keys.size()) return false;
  size_t i = 0;
  for (const auto& entry : standard) {
    if (!(entry.first == keys[i++])) return false;
  }
  return true;
}

// What the notation cannot spell or order: NaNs with payloads, and maps out of the host's
// order or with repeated keys.
bool HoldsUnspellable(const EncodableValue& value) {
  const auto odd_nan = [](auto number) {
    using Float = decltype(number);
    const Float usual = std::copysign(std::numeric_limits<Float>::quiet_NaN(), number);
    return std::isnan(number) && std::memcmp(&number, &usual, sizeof(number)) != 0;
  };
  if (const double* number = std::get_if<double>(&value)) return odd_nan(*number);
  if (const auto* numbers = std::get_if<std::vector<double>>(&value)) {
    return std::any_of(numbers->begin(), numbers->end(), odd_nan);
  }
  if (const auto* numbers = std::get_if<std::vector<float>>(&value)) {
    return std::any_of(numbers->begin(), numbers->end(), odd_nan);
  }
  if (const auto* list = std::get_if<EncodableList>(&value)) {
    return std::any_of(list->begin(), list->end(), HoldsUnspellable);
  }
  if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&value)) {
    if (const auto* map = std::any_cast<NotationMap>(&custom->value())) {
      if (!InHostOrder(*map)) return true;
      for (const auto& [key, entry] : map->entries) {
        if (HoldsUnspellable(key) || HoldsUnspellable(entry)) return true;
      }
      return false;
    }
    return HoldsUnspellable(std::any_cast<const ExtensionRecord&>(custom->value()).body);
  }
  return false;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The messages of the channel and plugin fuzz corpora: a channel and a behaviour byte before
// one message, or messages one after another, each after a channel byte and a two-byte size.
std::vector<std::vector<uint8_t>> CorpusMessages() {
  std::vector<std::vector<uint8_t>> messages;
  for (const auto& entry : std::filesystem::directory_iterator(TILBORN_CHANNEL_CORPUS_DIR)) {
    const std::vector<uint8_t> input = ReadFile(entry.path());
    if (input.size() >= 2) messages.emplace_back(input.begin() + 2, input.end());
  }
  for (const auto& entry : std::filesystem::directory_iterator(TILBORN_PLUGIN_CORPUS_DIR)) {
    const std::vector<uint8_t> input = ReadFile(entry.path());
    for (size_t at = 0; at + 3 <= input.size();) {
      const size_t size =
          std::min<size_t>(input[at + 1] | (input[at + 2] << 8), input.size() - at - 3);
      messages.emplace_back(input.begin() + at + 3, input.begin() + at + 3 + size);
      at += 3 + size;
    }
  }
  return messages;
}

TEST(MessageTextTest, FuzzedMessagesReadBackByteForByte) {
  const std::vector<std::vector<uint8_t>> messages = CorpusMessages();
  ASSERT_GT(messages.size(), 100u) << "corpora not found";
  size_t in_notation = 0;
  for (const std::vector<uint8_t>& message : messages) {
    SCOPED_TRACE(ToHex(message));
    const std::string text = Text(message);
    ExpectReadsBack(text, message);
    // A message the codec reads and writes back unchanged is shown in the notation, unless
    // it holds what the notation cannot spell.
    std::unique_ptr<EncodableValue> value = Codec().DecodeMessage(message);
    std::string printed;
    if (value && Encode(*value) == message && PrintValue(*value, &printed) &&
        !HoldsUnspellable(*value)) {
      EXPECT_NE(text, TranscriptHex(message.data(), message.size())) << "fell back to hex";
      ++in_notation;
    }
  }
  EXPECT_GT(in_notation, 0u);
}

}  // namespace
}  // namespace embedding
