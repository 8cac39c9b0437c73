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
      {"int32 that would read as hex", FromHex("03 0c 00 00 00"), "+12"},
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
      {"size in its long form", FromHex("07 fe 01 00 61"), "07fe010061"},
      {"padding that is not zero", FromHex("06 01 00 00 00 00 00 00 00 00 00 00 00 00 f0 3f"),
       "0601000000000000000000000000f03f"},
      {"map keys out of order", FromHex("0d 02 07 01 62 00 07 01 61 00"), "0d020701620007016100"},
      {"repeated map key", FromHex("0d 02 00 01 00 02"), "0d0200010002"},
      {"NaN with a payload", DoubleMessage(uint64_t{0x7ff8000000000001}),
       "0600000000000000010000000000f87f"},
      {"string that is not UTF-8", FromHex("07 02 c3 28"), "0702c328"},
      {"record without body", FromHex("0c 01 81"), "0c0181"},
      {"trailing bytes", FromHex("00 00"), "0000"},
      {"unknown type byte", FromHex("12"), "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(c.message), c.text);
    ExpectReadsBack(Text(c.message), c.message);
  }
}

TEST(MessageTextTest, ReadsHexNotationOrTheEmptyMessage) {
  struct Case {
    const char* text;
    const char* hex;
  };
  const Case cases[] = {
      // Only hex digits in an even number: bytes, as scripts have always written them.
      {"0C0100", "0c 01 00"},
      {"12", "12"},
      {"8100", "81 00"},
      {"1e10", "1e 10"},
      {"-", ""},
      // Everything else: a value.
      {"+12", "03 0c 00 00 00"},
      {"7", "03 07 00 00 00"},
      {"7L", "04 07 00 00 00 00 00 00 00"},
      {"+2147483648", "04 00 00 00 80 00 00 00 00"},
      {"-2147483648", "03 00 00 00 80"},
      {"-9223372036854775808", "04 00 00 00 00 00 00 00 80"},
      {"1e3", "06 00 00 00 00 00 00 00 00 00 00 00 00 40 8f 40"},
      {"+1.5", "06 00 00 00 00 00 00 00 00 00 00 00 00 00 f8 3f"},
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
                                  "é",  "Тилборн", "😀",    ":",    "]"};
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

// What the notation cannot spell or order: NaNs with payloads, and maps that order records
// among their keys (by where they are in memory, which no text can repeat).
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
  if (const auto* map = std::get_if<EncodableMap>(&value)) {
    for (const auto& [key, entry] : *map) {
      if (map->size() > 1 && std::holds_alternative<flutter::CustomEncodableValue>(key)) {
        return true;
      }
      if (HoldsUnspellable(key) || HoldsUnspellable(entry)) return true;
    }
  }
  if (const auto* custom = std::get_if<flutter::CustomEncodableValue>(&value)) {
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
