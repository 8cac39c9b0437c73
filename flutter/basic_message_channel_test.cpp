/*
 * Drives a channel through RecordingMessenger, with no engine behind it: a test installs a
 * handler, feeds raw bytes in with Exchange or Deliver, and checks what comes back or what was
 * sent. Expected messages are spelled out as hex, not produced by the codec, so a format change
 * made alike in encoding and decoding still shows up. The last test leaves the channel out and
 * runs the codec alone with a serializer that adds one type.
 */
#include "flutter/basic_message_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flutter/hex_bytes.h"
#include "flutter/recording_messenger.h"
#include "flutter/standard_message_codec.h"

namespace flutter {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BasicMessageChannelTest : public ::testing::Test {
 protected:
  // Declared before the channel, which keeps a raw pointer to it: members are destroyed in reverse
  // order, so the messenger outlives the channel.
  RecordingMessenger messenger_;
  BasicMessageChannel<> channel_{&messenger_, "test.channel", &StandardMessageCodec::GetInstance()};
};

TEST_F(BasicMessageChannelTest, DecodesTheMessageAndEncodesTheReply) {
  std::vector<EncodableValue> received;
  channel_.SetMessageHandler(
      [&](const EncodableValue& message, const MessageReply<EncodableValue>& reply) {
        received.push_back(message);
        reply(EncodableValue(EncodableList{message, EncodableValue("ok")}));
      });
  // Type byte 03 is a 32-bit integer, here 7 with its lowest byte first.
  auto replies = messenger_.Exchange("test.channel", FromHex("03 07 00 00 00"));
  ASSERT_EQ(replies.size(), 1u);
  // 0c 02 opens a list of two: the integer as it came in, then 07 02, a string of two bytes, 6f
  // 6b.
  EXPECT_EQ(ToHex(replies[0]), "0c 02 03 07 00 00 00 07 02 6f 6b");
  ASSERT_EQ(received.size(), 1u);
  // The width counts: values of different alternatives are never equal, so an int64_t 7 would not
  // match.
  EXPECT_TRUE(received[0] == EncodableValue(int32_t{7}));

  // The empty message is null, which is decodable.
  replies = messenger_.Exchange("test.channel", {});
  EXPECT_THAT(replies, ElementsAre(FromHex("0c 02 00 07 02 6f 6b")));
}

TEST_F(BasicMessageChannelTest, UndecodableMessageIsReportedAndAnsweredEmpty) {
  bool called = false;
  channel_.SetMessageHandler(
      [&](const EncodableValue&, const MessageReply<EncodableValue>&) { called = true; });
  ::testing::internal::CaptureStderr();
  // A string whose size says 5 while a single byte, 61, is left.
  auto replies = messenger_.Exchange("test.channel", FromHex("07 05 61"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Unable to decode message on channel test.channel\n");
  EXPECT_THAT(replies, ElementsAre(IsEmpty()));
  EXPECT_FALSE(called);
}

TEST_F(BasicMessageChannelTest, ReplyCanComeAfterTheHandlerReturns) {
  // Copying the reply also keeps the messenger's callback it holds, so it can still answer once
  // the handler's own arguments are gone.
  MessageReply<EncodableValue> later;
  channel_.SetMessageHandler(
      [&](const EncodableValue&, const MessageReply<EncodableValue>& reply) { later = reply; });
  size_t number = messenger_.Deliver("test.channel", FromHex("00"));
  EXPECT_THAT(messenger_.delivery(number).replies, IsEmpty());
  later(EncodableValue(true));
  EXPECT_THAT(messenger_.delivery(number).replies, ElementsAre(FromHex("01")));
}

TEST_F(BasicMessageChannelTest, NullHandlerRemovesTheChannel) {
  // Installed first so that the check below shows a removal, not a channel that never had a
  // handler.
  channel_.SetMessageHandler([](const EncodableValue&, const MessageReply<EncodableValue>&) {});
  channel_.SetMessageHandler(nullptr);
  EXPECT_FALSE(messenger_.HasHandler("test.channel"));
  // A channel without a handler is answered empty, as the embedding does.
  EXPECT_THAT(messenger_.Exchange("test.channel", FromHex("00")), ElementsAre(IsEmpty()));
}

TEST_F(BasicMessageChannelTest, SendEncodesTheMessage) {
  channel_.Send(EncodableValue("hi"));
  ASSERT_EQ(messenger_.sent().size(), 1u);
  EXPECT_EQ(messenger_.sent()[0].channel, "test.channel");
  EXPECT_EQ(ToHex(messenger_.sent()[0].message), "07 02 68 69");
}

// A serializer extension sees custom type bytes, at any depth, and leaves the rest standard.
class PointSerializer : public StandardCodecSerializer {
 public:
  struct Point {
    int32_t x;
  };

  // The type byte and body layout here must match ReadValueOfType: 200, then four bytes with no
  // padding before them. Everything else, including a custom value that holds some other type,
  // goes to the base class.
  void WriteValue(const EncodableValue& value, ByteStreamWriter* stream) const override {
    if (const auto* custom = std::get_if<CustomEncodableValue>(&value)) {
      if (const auto* point = std::any_cast<Point>(&custom->value())) {
        stream->WriteByte(200);
        stream->WriteInt32(point->x);
        return;
      }
    }
    StandardCodecSerializer::WriteValue(value, stream);
  }

 protected:
  // The type byte is already consumed, so the stream stands at the body. If the body is short,
  // ReadInt32 gives 0 and marks the reader failed, and the decode then yields null in place of a
  // Point of 0.
  EncodableValue ReadValueOfType(uint8_t type, ByteStreamReader* stream) const override {
    if (type != 200) return StandardCodecSerializer::ReadValueOfType(type, stream);
    return CustomEncodableValue(Point{stream->ReadInt32()});
  }
};

TEST(StandardCodecSerializerTest, ExtensionReadsAndWritesItsTypeAtAnyDepth) {
  PointSerializer serializer;
  const StandardMessageCodec& codec = StandardMessageCodec::GetInstance(&serializer);
  EncodableValue message(EncodableMap{
      {EncodableValue("p"),
       EncodableValue(EncodableList{CustomEncodableValue(PointSerializer::Point{5})})}});
  std::vector<uint8_t> bytes = *codec.EncodeMessage(message);
  // 0d 01 is a map of one entry, 07 01 70 its key p, 0c 01 a list of one, and c8 is 200, followed
  // by the 5.
  EXPECT_EQ(ToHex(bytes), "0d 01 07 01 70 0c 01 c8 05 00 00 00");
  std::unique_ptr<EncodableValue> decoded = codec.DecodeMessage(bytes);
  ASSERT_NE(decoded, nullptr);
  const auto& list =
      std::get<EncodableList>(std::get<EncodableMap>(*decoded).at(EncodableValue("p")));
  EXPECT_EQ(
      std::any_cast<PointSerializer::Point>(std::get<CustomEncodableValue>(list[0]).value()).x, 5);
  // A truncated custom body is still caught by the bounds-checked reader.
  EXPECT_EQ(codec.DecodeMessage(FromHex("c8 05 00")), nullptr);
  // The plain codec does not know the type.
  EXPECT_EQ(StandardMessageCodec::GetInstance().DecodeMessage(FromHex("c8 05 00 00 00")), nullptr);
}

}  // namespace
}  // namespace flutter
