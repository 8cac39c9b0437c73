/*
 * Checks the standard message codec from both sides: values are encoded and compared with bytes
 * written out by hand, bytes are decoded and compared with values, and malformed bytes must yield
 * a null pointer with the expected reason and position. Most tests go through the small Encode and
 * Decode helpers, which use the codec instance that has no custom serializer; the rejection tests
 * call DecodeMessage directly, because Decode records a test failure when it gets null. Size
 * limits, padding, nesting depth, growing lists and runs of equal-length strings each get a test
 * of their own, since a plain round trip of a few values would not reach them.
 */
#include "flutter/standard_message_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flutter/hex_bytes.h"

namespace flutter {
namespace {

const StandardMessageCodec& Codec() { return StandardMessageCodec::GetInstance(); }

// The result is dereferenced without a check, so pass only values that the codec can write.
std::vector<uint8_t> Encode(const EncodableValue& value) { return *Codec().EncodeMessage(value); }

// Decodes bytes that must be decodable.
EncodableValue Decode(const std::vector<uint8_t>& bytes) {
  // Decode returns a value, so it can't use ASSERT_NE, which needs a function returning void. A
  // null result is recorded as a failure with the bytes in hex, and a null value is handed back so
  // that the caller can go on without dereferencing a null pointer.
  std::unique_ptr<EncodableValue> value = Codec().DecodeMessage(bytes);
  EXPECT_NE(value, nullptr) << "undecodable: " << ToHex(bytes);
  return value ? *value : EncodableValue();
}

// Every standard alternative once, with values that show byte order and sign mistakes.
std::vector<EncodableValue> EveryStandardValue() {
  // Callers compare with ==, so a NaN must not be added here: it is unequal to itself and has its
  // own test. The string gives its length, 17, because a constructor taking just the pointer would
  // stop at the embedded nul after three characters; the last two bytes are one UTF-8 character.
  return {
      EncodableValue(),
      EncodableValue(true),
      EncodableValue(false),
      EncodableValue(int32_t{-2}),
      EncodableValue(int32_t{std::numeric_limits<int32_t>::min()}),
      EncodableValue(int64_t{7}),
      EncodableValue(int64_t{std::numeric_limits<int64_t>::max()}),
      EncodableValue(-0.5),
      EncodableValue(std::numeric_limits<double>::infinity()),
      EncodableValue(""),
      EncodableValue(std::string("nul\0inside and \xd0\xa2", 17)),
      EncodableValue(std::vector<uint8_t>{0, 255, 7}),
      EncodableValue(std::vector<int32_t>{-1, 2, 0x7fffffff}),
      EncodableValue(std::vector<int64_t>{-1, int64_t{1} << 40}),
      EncodableValue(std::vector<double>{1.5, -2.25}),
      EncodableValue(std::vector<float>{0.5f, -8.0f, 3.0f}),
      EncodableValue(std::vector<uint8_t>{}),
      EncodableValue(std::vector<double>{}),
      EncodableValue(EncodableList{}),
      EncodableValue(EncodableList{EncodableValue(1), EncodableValue("x"),
                                   EncodableValue(EncodableList{EncodableValue()})}),
      EncodableValue(EncodableMap{}),
      EncodableValue(EncodableMap{{EncodableValue("k"), EncodableValue(2.5)},
                                  {EncodableValue(3), EncodableValue(EncodableMap{})},
                                  {EncodableValue(), EncodableValue(false)}}),
  };
}

TEST(StandardMessageCodecTest, WritesTheDocumentedBytes) {
  struct Case {
    const char* name;
    EncodableValue value;
    std::vector<uint8_t> bytes;
  };
  // Multi-byte numbers are little-endian and aligned from the start of the message. A top-level
  // 1.5 has its type byte at offset 0, so seven zeros bring the number to offset 8; inside a
  // one-entry list the type byte is at offset 2, so five zeros do. An int32 list needs a multiple
  // of 4: its two header bytes are followed by two zeros.
  const Case cases[] = {
      {"null", EncodableValue(), FromHex("00")},
      {"true", EncodableValue(true), FromHex("01")},
      {"false", EncodableValue(false), FromHex("02")},
      {"[null]", EncodableValue(EncodableList{EncodableValue()}), FromHex("0c 01 00")},
      {"[[]]", EncodableValue(EncodableList{EncodableValue(EncodableList{})}),
       FromHex("0c 01 0c 00")},
      {"string", EncodableValue("Error"), FromHex("07 05 45 72 72 6f 72")},
      {"int32", EncodableValue(int32_t{7}), FromHex("03 07 00 00 00")},
      {"int32 -2", EncodableValue(int32_t{-2}), FromHex("03 fe ff ff ff")},
      {"small int64 stays 64-bit", EncodableValue(int64_t{7}),
       FromHex("04 07 00 00 00 00 00 00 00")},
      {"top-level double", EncodableValue(1.5),
       FromHex("06 00 00 00 00 00 00 00 00 00 00 00 00 00 f8 3f")},
      {"[1.5]", EncodableValue(EncodableList{EncodableValue(1.5)}),
       FromHex("0c 01 06 00 00 00 00 00 00 00 00 00 00 00 f8 3f")},
      {"{}", EncodableValue(EncodableMap{}), FromHex("0d 00")},
      {"{\"a\": null}", EncodableValue(EncodableMap{{EncodableValue("a"), EncodableValue()}}),
       FromHex("0d 01 07 01 61 00")},
      {"bytes", EncodableValue(std::vector<uint8_t>{1, 2}), FromHex("08 02 01 02")},
      {"int32 list", EncodableValue(std::vector<int32_t>{1}), FromHex("09 01 00 00 01 00 00 00")},
      {"int64 list", EncodableValue(std::vector<int64_t>{1}),
       FromHex("0a 01 00 00 00 00 00 00 01 00 00 00 00 00 00 00")},
      {"float64 list", EncodableValue(std::vector<double>{1.5}),
       FromHex("0b 01 00 00 00 00 00 00 00 00 00 00 00 00 f8 3f")},
      {"float32 list", EncodableValue(std::vector<float>{1.5f}),
       FromHex("0e 01 00 00 00 00 c0 3f")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToHex(Encode(c.value)), ToHex(c.bytes));
    // The bytes decoded are the handwritten ones, not the encoder's output, so a mistake shared by
    // writer and reader can't cancel out.
    EXPECT_TRUE(Decode(c.bytes) == c.value);
  }
}

// A character pointer converts to bool by a standard conversion, which overload resolution prefers
// to the user-defined one to std::string, so a literal could silently become true. Construction
// and assignment are separate operations and are checked separately.
TEST(StandardMessageCodecTest, StringLiteralIsAStringNotABool) {
  EXPECT_TRUE(std::holds_alternative<std::string>(EncodableValue("x")));
  EncodableValue value;
  value = "y";
  EXPECT_TRUE(std::holds_alternative<std::string>(value));
}

// Padding depends on where a value lands in the message, so every value is tried behind
// prefixes of every length modulo 8.
TEST(StandardMessageCodecTest, RoundTripsEveryTypeAtEveryAlignment) {
  for (const EncodableValue& value : EveryStandardValue()) {
    // Shifts 0 to 7 put the value's type byte at offsets 4 to 11, which covers each remainder
    // modulo 8.
    for (size_t shift = 0; shift < 8; ++shift) {
      SCOPED_TRACE("value at index " + std::to_string(value.index()) + ", shift " +
                   std::to_string(shift));
      // [bytes of length shift, value]: the value starts at offset 2 + 2 + shift.
      EncodableValue message(
          EncodableList{EncodableValue(std::vector<uint8_t>(shift, 0xAA)), value});
      std::vector<uint8_t> bytes = Encode(message);
      EXPECT_TRUE(Decode(bytes) == message) << ToHex(bytes);
    }
  }
}

TEST(StandardMessageCodecTest, PaddingIsCountedFromTheStartOfTheMessageAndWrittenAsZeros) {
  // Message: 0c 02 08 <shift> <shift bytes of aa> then the float64 list [1.5].
  // The list's type byte and size take two bytes, so the padding fills up to a multiple of 8.
  for (size_t shift = 0; shift < 8; ++shift) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    EncodableValue message(EncodableList{EncodableValue(std::vector<uint8_t>(shift, 0xAA)),
                                         EncodableValue(std::vector<double>{1.5})});
    std::vector<uint8_t> bytes = Encode(message);
    // Four bytes come before the filler, and the float64 list's type and size follow it. With
    // shift 0 that makes 6, so two zeros are due; with shift 2 it makes 8, where the outer modulo
    // turns a padding of 8 into 0.
    size_t after_size = 4 + shift + 2;
    size_t padding = (8 - after_size % 8) % 8;
    // This has to be an ASSERT, because the lines below index into the bytes and would read out of
    // range if the message were shorter.
    ASSERT_EQ(bytes.size(), after_size + padding + 8);
    EXPECT_EQ(bytes[4 + shift], 0x0b);
    for (size_t i = 0; i < padding; ++i) EXPECT_EQ(bytes[after_size + i], 0) << i;
    // 3f is the most significant byte of 1.5, so finding it last shows that the number ends the
    // message.
    EXPECT_EQ(bytes.back(), 0x3f);
  }
}

TEST(StandardMessageCodecTest, SizesUseTheShortestFormAndReadAllThree) {
  struct Case {
    size_t size;
    std::vector<uint8_t> header;
  };
  // The sizes lie on both sides of each limit. Up to 253 the size is a single byte; fe announces
  // two more bytes and ff four, lowest first, so 254 becomes fe fe 00 and 300, which is 0x012c,
  // becomes fe 2c 01.
  const Case cases[] = {
      {0, FromHex("07 00")},           {253, FromHex("07 fd")},
      {254, FromHex("07 fe fe 00")},   {300, FromHex("07 fe 2c 01")},
      {65535, FromHex("07 fe ff ff")}, {65536, FromHex("07 ff 00 00 01 00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    std::string text(c.size, 'z');
    std::vector<uint8_t> bytes = Encode(EncodableValue(text));
    // The slice taken below relies on the message being at least as long as the header.
    ASSERT_EQ(bytes.size(), c.header.size() + c.size);
    EXPECT_EQ(ToHex(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.header.size())),
              ToHex(c.header));
    EXPECT_TRUE(Decode(bytes) == EncodableValue(text));
  }
  // Longer forms than needed are accepted, for strings, lists and maps alike.
  EXPECT_TRUE(Decode(FromHex("07 fe 02 00 61 62")) == EncodableValue("ab"));
  EXPECT_TRUE(Decode(FromHex("07 ff 02 00 00 00 61 62")) == EncodableValue("ab"));
  EXPECT_TRUE(Decode(FromHex("0c fe 01 00 00")) == EncodableValue(EncodableList{EncodableValue()}));
  // Listed strings too, up to the last byte of the message.
  EXPECT_TRUE(
      Decode(FromHex("0c 03 07 fe 01 00 61 07 ff 00 00 00 00 07 fe 00 00")) ==
      EncodableValue(EncodableList{EncodableValue("a"), EncodableValue(""), EncodableValue("")}));
  EXPECT_TRUE(Decode(FromHex("0d ff 00 00 00 00")) == EncodableValue(EncodableMap{}));
}

TEST(StandardMessageCodecTest, EmptyMessageIsNull) {
  // An empty message is a success: the pointer is set and the value it points to is null. A null
  // pointer would mean that decoding failed.
  std::unique_ptr<EncodableValue> value = Codec().DecodeMessage(nullptr, 0);
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(value->IsNull());
}

TEST(StandardMessageCodecTest, RejectsWhatItCannotRead) {
  using F = DecodeFailure;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    DecodeFailure reason;
    // Where the reader stood when it gave up. For an unknown type that is the type byte itself,
    // and for trailing bytes the first one left over. For a size past the end it is just after the
    // size and any padding: the short int32 list has two header bytes and two of padding, hence 4.
    size_t position;
  };
  // A size is weighed against the bytes left before entries are read: a list entry takes at least
  // one byte and a map entry two, so a map of one entry with one byte behind it fails at 2. The
  // int64 list claims 0x20000000 entries; times 8 that is 2^32, which would wrap to 0 in 32 bits
  // and pass for an empty list, so the comparison must not wrap.
  const Case cases[] = {
      {"trailing byte", FromHex("00 00"), F::kTrailingBytes, 1},
      {"trailing byte after a list", FromHex("0c 00 01"), F::kTrailingBytes, 2},
      {"truncated int32", FromHex("03 01 02 03"), F::kTruncated, 1},
      {"truncated int64", FromHex("04 01 02 03 04 05 06 07"), F::kTruncated, 1},
      {"double missing after its padding", FromHex("06 00 00 00 00 00 00 00"), F::kTruncated, 8},
      {"padding runs past the end", FromHex("0c 01 06 00"), F::kTruncated, 3},
      {"string size past the end", FromHex("07 05 61 62"), F::kSizePastEnd, 2},
      {"two-byte size cut off", FromHex("07 fe 01"), F::kTruncated, 2},
      {"four-byte size cut off", FromHex("07 ff 01 00 00"), F::kTruncated, 2},
      {"size 2^32-1 with nothing behind it", FromHex("08 ff ff ff ff ff"), F::kSizePastEnd, 6},
      {"int32 list shorter than its size", FromHex("09 02 00 00 01 00 00 00"), F::kSizePastEnd, 4},
      {"float32 list size overflow guard", FromHex("0e ff ff ff ff ff 00 00"), F::kSizePastEnd, 8},
      {"float64 list shorter than its size", FromHex("0b 01 00 00 00 00 00 00 00 00 00 00"),
       F::kSizePastEnd, 8},
      {"int64 list whose byte count overflows 32 bits", FromHex("0a ff 00 00 00 20 00 00"),
       F::kSizePastEnd, 8},
      {"list with fewer entries than its size", FromHex("0c 03 00 00"), F::kSizePastEnd, 2},
      {"second string of a list past the end", FromHex("0c 02 07 01 61 07 05 62"), F::kSizePastEnd,
       7},
      {"size of a listed string cut off", FromHex("0c 02 07 01 61 07 fe 01"), F::kTruncated, 7},
      {"string repeating the size before it, past the end",
       FromHex("0c 03 07 01 61 07 01 62 07 01"), F::kSizePastEnd, 10},
      {"empty strings, the last one's size missing", FromHex("0c 03 07 00 07 00 07"), F::kTruncated,
       7},
      {"longer size form after repeated sizes, cut off",
       FromHex("0c 03 07 01 61 07 01 62 07 fe 01"), F::kTruncated, 10},
      {"huge list size", FromHex("0c ff ff ff ff 7f 00"), F::kSizePastEnd, 6},
      {"map missing a value", FromHex("0d 01 00"), F::kSizePastEnd, 2},
      {"huge map size", FromHex("0d ff ff ff ff 7f 00 00"), F::kSizePastEnd, 6},
      {"arbitrary-size integer", FromHex("05 02 31 32"), F::kUnknownType, 0},
      {"unknown standard type", FromHex("0f"), F::kUnknownType, 0},
      {"custom type without an extension", FromHex("80 00"), F::kUnknownType, 0},
      {"custom type 255", FromHex("ff"), F::kUnknownType, 0},
      {"unknown type nested in a map", FromHex("0d 01 07 01 61 99"), F::kUnknownType, 5},
      {"unknown type after a failure is not reported", FromHex("0c 02 03 01 99"), F::kTruncated, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Codec().DecodeMessage(c.bytes), nullptr) << ToHex(c.bytes);
    // Declared inside the loop, so that a reason or position left by an earlier case can't satisfy
    // this one.
    DecodeError error;
    EXPECT_EQ(Codec().DecodeMessage(c.bytes.data(), c.bytes.size(), &error), nullptr);
    EXPECT_EQ(error.reason, c.reason) << ToHex(c.bytes);
    EXPECT_EQ(error.position, c.position) << ToHex(c.bytes);
  }
}

TEST(StandardMessageCodecTest, EveryTruncationOfAValidMessageIsRejected) {
  // Every kind of value, and a long run of strings of one length, whose headers are checked
  // several at a time.
  EncodableList run(13, EncodableValue("ab"));
  // An entry of another type closes the run, so the prefixes also include cuts after the last
  // string, within the number.
  run.emplace_back(int32_t{7});
  const EncodableValue messages[] = {EncodableValue(EveryStandardValue()), EncodableValue(run)};
  for (const EncodableValue& message : messages) {
    std::vector<uint8_t> bytes = Encode(message);
    // The whole message must decode first; otherwise the rejected prefixes would prove nothing
    // about truncation.
    ASSERT_NE(Codec().DecodeMessage(bytes), nullptr);
    // The sanitizer build also proves that nothing past the shortened message is read: each
    // prefix lives in a buffer of exactly its size.
    for (size_t size = 1; size < bytes.size(); ++size) {
      // Prefixes start at one byte because the empty message is valid and decodes to null.
      std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + size);
      EXPECT_EQ(Codec().DecodeMessage(prefix), nullptr) << "prefix of " << size << " bytes";
    }
  }
}

TEST(StandardMessageCodecTest, NestingDepthIsBounded) {
  // Wraps the innermost bytes in `depth` lists of one entry each, adding two bytes per list.
  auto nested = [](size_t depth, const std::vector<uint8_t>& innermost) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < depth; ++i) bytes.insert(bytes.end(), {0x0c, 0x01});
    bytes.insert(bytes.end(), innermost.begin(), innermost.end());
    return bytes;
  };
  // Strings in lists take a shorter way than other entries; the bound holds for both.
  for (const char* innermost : {"00", "07 01 61"}) {
    SCOPED_TRACE(innermost);
    // The innermost value counts as a level too, so kMaxDepth - 1 lists around it are the most
    // that is accepted, and one more list is refused.
    const size_t deepest = StandardCodecSerializer::kMaxDepth - 1;
    EXPECT_NE(Codec().DecodeMessage(nested(deepest, FromHex(innermost))), nullptr);
    EXPECT_EQ(Codec().DecodeMessage(nested(deepest + 1, FromHex(innermost))), nullptr);
  }
  // Deep enough to overflow the stack if the reader recursed without a bound.
  EXPECT_EQ(Codec().DecodeMessage(nested(1000000, FromHex("00"))), nullptr);
  // Refused at the type byte of the first value too deep, after two bytes per list.
  const std::vector<uint8_t> too_deep = nested(StandardCodecSerializer::kMaxDepth, FromHex("00"));
  DecodeError error;
  EXPECT_EQ(Codec().DecodeMessage(too_deep.data(), too_deep.size(), &error), nullptr);
  EXPECT_EQ(error.reason, DecodeFailure::kTooDeep);
  EXPECT_EQ(error.position, 2 * StandardCodecSerializer::kMaxDepth);
}

// Lists start with room for a few entries and grow as entries arrive; every kind of entry
// must survive the growth, in order.
TEST(StandardMessageCodecTest, LongListsOfMixedEntriesRoundTrip) {
  EncodableList list;
  // Strings, numbers and non-empty double lists carry i in their contents, so entries that change
  // places during growth make the comparison fail. The varying lengths also shift the offset at
  // which the doubles have to be aligned.
  for (int32_t i = 0; i < 5000; ++i) {
    switch (i % 4) {
      case 0:
        list.emplace_back("entry " + std::to_string(i));
        break;
      case 1:
        list.emplace_back(i);
        break;
      case 2:
        list.emplace_back(
            EncodableList{EncodableValue(std::string(i % 40, 'x')), EncodableValue()});
        break;
      default:
        list.emplace_back(std::vector<double>(i % 7, 0.5 * i));
        break;
    }
  }
  const EncodableValue message(list);
  EXPECT_TRUE(Decode(Encode(message)) == message);
}

TEST(StandardMessageCodecTest, StringRunsRoundTripWhateverTheirLengths) {
  // Lengths of the list's entries in order; -1 is a null between the strings, -3 a list of
  // three nulls (type 0c, size 03). Runs of one length, lengths that change every entry, and
  // the longer size forms among short ones.
  struct Case {
    const char* name;
    std::vector<int> lengths;
  };
  // Going from 253 to 254 lengthens a string's header from two bytes to four, and from 65535 to
  // 65536 to six, so the next header is no longer where a run of equal lengths would have it. In
  // the last case the inner list starts 0c 03 among strings that start 07 03: the size byte
  // matches and just the type byte tells them apart.
  const Case cases[] = {
      {"one length", {3, 3, 3, 3, 3}},
      {"empty strings", {0, 0, 0}},
      {"alternating", {0, 1, 0, 1, 2, 1}},
      {"runs that change", {5, 5, 9, 9, 9, 2, 2}},
      {"two-byte sizes among short ones", {253, 253, 254, 254, 253, 300, 3, 3}},
      {"four-byte sizes", {65535, 65536, 65536, 1, 1}},
      {"a null inside a run", {4, 4, -1, 4, 4}},
      {"a long run of one length", std::vector<int>(23, 3)},
      {"a run broken inside a group of four", {3, 3, 3, 3, 3, 4, 3, 3, 3, 3, 3, 3}},
      {"a null inside a long run", {2, 2, 2, 2, 2, 2, 2, -1, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"a list whose size byte equals the run's length", {3, 3, 3, 3, -3, 3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EncodableList list;
    char letter = 'a';
    for (int length : c.lengths) {
      if (length == -1) {
        list.emplace_back();
      } else if (length == -3) {
        // The parentheses select the constructor that takes a count, giving three default values,
        // which are null.
        list.emplace_back(EncodableList(3));
      } else {
        // Each string gets the next letter, so that neighbours of equal length still differ and a
        // string read from the wrong place shows up.
        list.emplace_back(std::string(static_cast<size_t>(length), letter));
        letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
      }
    }
    const EncodableValue message(list);
    EXPECT_TRUE(Decode(Encode(message)) == message);
  }
}

TEST(StandardMessageCodecTest, ARunOfOneLengthEndsWithItsList) {
  // A list of one to nine strings followed, in the list around it, by more strings of the
  // same length: the inner list's size ends its run wherever that falls in the run's bytes.
  for (size_t inner = 1; inner <= 9; ++inner) {
    SCOPED_TRACE("inner list of " + std::to_string(inner));
    // Strings in both lists start with 07 03, so nothing in their headers marks the border between
    // the lists. The texts differ, which exposes a string that ends up in the wrong list.
    EncodableList list{EncodableValue(EncodableList(inner, EncodableValue("xyz")))};
    for (size_t i = 0; i < 6; ++i) list.emplace_back("uvw");
    const EncodableValue message(list);
    EXPECT_TRUE(Decode(Encode(message)) == message);
  }
}

// Numeric lists are aligned within the message, but the message itself may lie anywhere in
// memory.
TEST(StandardMessageCodecTest, NumericListsDecodeFromAMessageAtAnyAddress) {
  // The three-byte list in front makes padding necessary: the int32 list's header ends at offset
  // 9, so its numbers start at 12.
  const EncodableValue message(EncodableList{
      EncodableValue(std::vector<uint8_t>{1, 2, 3}),
      EncodableValue(std::vector<int32_t>{-1, 1 << 30, 7}),
      EncodableValue(std::vector<int64_t>{-2, int64_t{1} << 60}),
      EncodableValue(std::vector<float>{0.25f, -8.5f, 3.0f}),
      EncodableValue(std::vector<double>{1.5, -0.125}),
  });
  const std::vector<uint8_t> bytes = Encode(message);
  for (size_t offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE("message at offset " + std::to_string(offset));
    // The offset moves the message in memory but leaves its bytes, padding included, unchanged. At
    // offset 1 the int32 numbers begin 13 bytes into the buffer, where reading them through an
    // int32_t pointer would be a misaligned access.
    std::vector<uint8_t> memory(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), memory.begin() + offset);
    std::unique_ptr<EncodableValue> decoded =
        Codec().DecodeMessage(memory.data() + offset, bytes.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(*decoded == message);
  }
}

TEST(StandardMessageCodecTest, OneCodecPerSerializer) {
  // Overrides nothing, so what sets its codec apart is the serializer object, not different
  // behaviour. Passing nullptr must give the same codec as passing no argument.
  class Extended : public StandardCodecSerializer {};
  Extended extended;
  EXPECT_EQ(&StandardMessageCodec::GetInstance(), &StandardMessageCodec::GetInstance(nullptr));
  EXPECT_EQ(&StandardMessageCodec::GetInstance(&extended),
            &StandardMessageCodec::GetInstance(&extended));
  EXPECT_NE(&StandardMessageCodec::GetInstance(&extended), &StandardMessageCodec::GetInstance());
}

TEST(StandardMessageCodecTest, NotANumberSurvives) {
  EncodableValue decoded = Decode(Encode(EncodableValue(std::nan(""))));
  // std::get throws if the value holds another type, so the type is asserted first. isnan is
  // needed because NaN compares unequal even to itself.
  ASSERT_TRUE(std::holds_alternative<double>(decoded));
  EXPECT_TRUE(std::isnan(std::get<double>(decoded)));
}

}  // namespace
}  // namespace flutter
