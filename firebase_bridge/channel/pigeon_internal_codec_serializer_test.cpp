/*
 * Pins the byte format of the two records through the codec of FirebaseCoreHostApi, the one the
 * channels use. Most tests build the expected bytes by hand or with OptionsRecordBytes, decode
 * them, and encode the result again to compare it as hex text. One table of malformed messages
 * checks that decoding yields null, and with which reason and position.
 */
#include "firebase_bridge/channel/pigeon_internal_codec_serializer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "firebase_bridge/channel/channel_bytes.h"
#include "firebase_bridge/channel/core_firebase_options.h"
#include "firebase_bridge/channel/core_initialize_response.h"
#include "firebase_bridge/channel/firebase_core_host_api.h"
#include "flutter/hex_bytes.h"

namespace firebase_core_windows {
namespace {

using flutter::Concat;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using flutter::FromHex;
using flutter::StringValue;
using flutter::ToHex;

std::vector<uint8_t> Encode(const EncodableValue& value) {
  return *FirebaseCoreHostApi::GetCodec().EncodeMessage(value);
}

// Null when the bytes cannot be decoded.
std::unique_ptr<EncodableValue> Decode(const std::vector<uint8_t>& bytes) {
  return FirebaseCoreHostApi::GetCodec().DecodeMessage(bytes);
}

// The options held by a decoded message, or none.
std::optional<CoreFirebaseOptions> DecodeOptions(const std::vector<uint8_t>& bytes) {
  // Only undecodable bytes give none; a message that decodes to something other than an options
  // record throws from the casts below and fails the test.
  std::unique_ptr<EncodableValue> value = Decode(bytes);
  if (!value) return std::nullopt;
  const auto& custom = std::get<CustomEncodableValue>(*value);
  return std::any_cast<CoreFirebaseOptions>(custom.value());
}

// An empty string and an absent one are different values to the Dart side, so each must survive
// both directions unchanged.
TEST(PigeonInternalCodecSerializerTest, OptionalFieldsKeepNullApartFromEmpty) {
  // Entry 5 (database_url) present and empty, entry 6 (storage_bucket) absent, entry 13 set.
  std::vector<std::optional<std::string>> entries = {"k",          "i",           "s",         "p",
                                                     std::nullopt, std::string(), std::nullopt};
  // The new entries are absent, so 7 to 12 go out as null and only the last one is set.
  entries.resize(14);
  entries[13] = "last";
  std::vector<uint8_t> bytes = OptionsRecordBytes(entries);
  // Type byte 129, the list tag, and a count of 14.
  EXPECT_EQ(ToHex(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3)), "81 0c 0e");

  std::optional<CoreFirebaseOptions> options = DecodeOptions(bytes);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->api_key, "k");
  EXPECT_EQ(options->project_id, "p");
  EXPECT_EQ(options->database_url, std::optional<std::string>(""));
  EXPECT_EQ(options->storage_bucket, std::nullopt);
  EXPECT_EQ(options->extra_option_4, std::nullopt);
  EXPECT_EQ(options->extra_option_13, std::optional<std::string>("last"));

  // And back: the same bytes, "" as an empty string and absent as null.
  EXPECT_EQ(ToHex(Encode(CustomEncodableValue(*options))), ToHex(bytes));
}

// Fourteen entries are the minimum, not an exact length: 13 are refused, 15 are accepted.
TEST(PigeonInternalCodecSerializerTest, OptionsRecordLength) {
  std::vector<std::optional<std::string>> entries = {"k", "i", "s", "p"};
  entries.resize(13);
  SCOPED_TRACE("13 entries");
  EXPECT_EQ(Decode(OptionsRecordBytes(entries)), nullptr);

  entries.resize(14);
  std::optional<CoreFirebaseOptions> fourteen = DecodeOptions(OptionsRecordBytes(entries));
  ASSERT_TRUE(fourteen);

  // A fifteenth entry is ignored, whatever its type.
  std::vector<uint8_t> fifteen = OptionsRecordBytes(entries);
  // Byte 2 is the list's count, after the type byte and the list tag. Raising it from 14 to 15
  // makes the five bytes appended next, an int32 of 1, the fifteenth entry.
  fifteen[2] = 15;
  fifteen.insert(fifteen.end(), {0x03, 0x01, 0x00, 0x00, 0x00});
  std::optional<CoreFirebaseOptions> options = DecodeOptions(fifteen);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->app_id, "i");
  // Encoding gives 14 entries again, so the extra one is dropped rather than carried along.
  EXPECT_EQ(ToHex(Encode(CustomEncodableValue(*options))), ToHex(OptionsRecordBytes(entries)));
}

TEST(PigeonInternalCodecSerializerTest, RecordBodiesThatBreakTheRulesAreUndecodable) {
  std::vector<uint8_t> options = OptionsRecordBytes("k", "i", "s", "p");
  using flutter::DecodeFailure;
  // The defaults describe a record refused by its own rules at the start of the message, so a case
  // names a reason and position only where they differ.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    DecodeFailure reason = DecodeFailure::kRejectedByExtension;
    size_t position = 0;  // the record's type byte, unless the case says otherwise
  };
  std::vector<std::optional<std::string>> required_null = {"k", std::nullopt, "s", "p"};
  required_null.resize(14);
  std::vector<uint8_t> optional_int = options;
  // The last entry is null and takes one byte, so removing it leaves 13 entries and the integer
  // becomes the fourteenth.
  optional_int.pop_back();  // entry 13 becomes an integer
  optional_int.insert(optional_int.end(), {0x03, 0x01, 0x00, 0x00, 0x00});
  // The first six bytes of the options are the three-byte header and "k" as tag, length and
  // letter. They are replaced by the same header and an int32 of 1, which leaves the other 13
  // entries as they were.
  std::vector<uint8_t> required_int =
      Concat({FromHex("81 0c 0e 03 01 00 00 00"),
              std::vector<uint8_t>(options.begin() + 6, options.end())});
  // Each case breaks one rule and keeps the rest of the message well formed, so the refusal can
  // come from that rule alone. In the case of a response within a response, the inner one is valid
  // by itself; the outer one refuses it, hence position 0.
  const Case cases[] = {
      {"options body not a list", FromHex("81 07 01 61")},
      {"options body missing", FromHex("81"), DecodeFailure::kTruncated, 1},
      {"options required entry null", OptionsRecordBytes(required_null)},
      {"options required entry an integer", required_int},
      {"options optional entry an integer", optional_int},
      {"response body a map", FromHex("82 0d 00")},
      {"response with three entries",
       Concat({FromHex("82 0c 03"), StringValue("a"), options, FromHex("00")})},
      {"response options entry not a record",
       Concat({FromHex("82 0c 04"), StringValue("a"), StringValue("o"), FromHex("00 0d 00")})},
      {"response plugin values not a map",
       Concat({FromHex("82 0c 04"), StringValue("a"), options, FromHex("00 0c 00")})},
      {"response name null", Concat({FromHex("82 0c 04 00"), options, FromHex("00 0d 00")})},
      {"response flag an integer",
       Concat({FromHex("82 0c 04"), StringValue("a"), options, FromHex("03 01 00 00 00 0d 00")})},
      {"response holding a response where the options belong",
       Concat({FromHex("82 0c 04"), StringValue("a"), FromHex("82 0c 04"), StringValue("b"),
               options, FromHex("00 0d 00 00 0d 00")})},
      {"unknown custom type", FromHex("83 00"), DecodeFailure::kUnknownType, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both overloads of DecodeMessage have to refuse the bytes; only the second tells why.
    EXPECT_EQ(Decode(c.bytes), nullptr) << ToHex(c.bytes);
    flutter::DecodeError error;
    EXPECT_EQ(FirebaseCoreHostApi::GetCodec().DecodeMessage(c.bytes.data(), c.bytes.size(), &error),
              nullptr);
    EXPECT_EQ(error.reason, c.reason) << ToHex(c.bytes);
    EXPECT_EQ(error.position, c.position) << ToHex(c.bytes);
  }
}

TEST(PigeonInternalCodecSerializerTest, ResponseRecordBytes) {
  CoreInitializeResponse response;
  response.name = "app";
  response.options.api_key = "k";
  response.options.app_id = "i";
  response.options.messaging_sender_id = "s";
  response.options.project_id = "p";
  std::vector<uint8_t> options = OptionsRecordBytes("k", "i", "s", "p");

  // With the flag unset and no plugin values, the record ends in a null and an empty map: 00, then
  // 0d 00.
  EXPECT_EQ(ToHex(Encode(CustomEncodableValue(response))),
            ToHex(Concat({FromHex("82 0c 04"), StringValue("app"), options, FromHex("00 0d 00")})));

  response.optional_flag = true;
  response.plugin_values[EncodableValue("plugin")] =
      EncodableValue(EncodableMap{{EncodableValue("v"), EncodableValue(int32_t{1})}});
  // After the options come 01 for true and 0d 01 for a map of one pair, whose value is again a map
  // of one pair, "v" to an int32 of 1.
  std::vector<uint8_t> bytes = Concat({FromHex("82 0c 04"), StringValue("app"), options,
                                       FromHex("01 0d 01"), StringValue("plugin"), FromHex("0d 01"),
                                       StringValue("v"), FromHex("03 01 00 00 00")});
  EXPECT_EQ(ToHex(Encode(CustomEncodableValue(response))), ToHex(bytes));

  // Read back, the response carries its own copy of the nested options record.
  std::unique_ptr<EncodableValue> decoded = Decode(bytes);
  ASSERT_NE(decoded, nullptr);
  // Refers into the decoded value, which must stay alive until the last check.
  const auto& read = std::any_cast<const CoreInitializeResponse&>(
      std::get<CustomEncodableValue>(*decoded).value());
  EXPECT_EQ(read.name, "app");
  EXPECT_EQ(read.options.project_id, "p");
  EXPECT_EQ(read.optional_flag, std::optional<bool>(true));
  // Comparing the bytes also covers what is not checked one by one, such as the nested plugin map.
  EXPECT_EQ(ToHex(Encode(CustomEncodableValue(read))), ToHex(bytes));
}

// Records must be recognised at any depth, here as a map value inside a list and as a direct list
// entry.
TEST(PigeonInternalCodecSerializerTest, RecordsInsideListsAndMaps) {
  CoreFirebaseOptions options = MakeOptions("k", "i", "s", "p");
  EncodableValue message(EncodableList{
      EncodableValue(EncodableMap{{EncodableValue("o"), CustomEncodableValue(options)}}),
      CustomEncodableValue(options)});
  std::vector<uint8_t> record = OptionsRecordBytes("k", "i", "s", "p");
  // A list of two, whose first entry is a map of one pair; the same record bytes follow twice.
  std::vector<uint8_t> bytes = Concat({FromHex("0c 02 0d 01"), StringValue("o"), record, record});
  EXPECT_EQ(ToHex(Encode(message)), ToHex(bytes));
  EXPECT_NE(Decode(bytes), nullptr);
}

}  // namespace
}  // namespace firebase_core_windows
