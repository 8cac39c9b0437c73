/*
 * Sends request bytes through a recording messenger, the codec and the handlers into a fake API,
 * and compares the reply bytes as hex. Encoding, argument checks and error texts are thus tested
 * together. The fake's behaviour field picks whether it replies, hands back an error, throws or
 * holds the reply, and its calls list shows which requests reached it. The later tests cover
 * replies that come late, twice or after an exception.
 */
#include "firebase_bridge/channel/firebase_core_host_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firebase_bridge/channel/channel_bytes.h"
#include "firebase_bridge/channel/fake_host_api.h"
#include "flutter/hex_bytes.h"
#include "flutter/recording_messenger.h"

namespace firebase_core_windows {
namespace {

using flutter::Concat;
using flutter::FromHex;
using flutter::StringValue;
using flutter::ToHex;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kInitializeApp = FirebaseCoreHostApi::kInitializeAppChannel;
const std::string kInitializeCore = FirebaseCoreHostApi::kInitializeCoreChannel;
const std::string kOptionsFromResource = FirebaseCoreHostApi::kOptionsFromResourceChannel;

// GoogleTest builds a new fixture for each test, so handlers, deliveries and the fake's state do
// not carry over between tests, though they do between the cases looped over inside one.
class FirebaseCoreHostApiTest : public ::testing::Test {
 protected:
  void SetUp() override { FirebaseCoreHostApi::AttachToMessenger(&messenger_, &api_); }

  // The one reply to `request`, as hex; fails when the message is not answered exactly once.
  std::string Reply(const std::string& channel, const std::vector<uint8_t>& request) {
    auto replies = messenger_.Exchange(channel, request);
    EXPECT_EQ(replies.size(), 1u) << "replies to " << ToHex(request);
    return replies.empty() ? "<no reply>" : ToHex(replies[0]);
  }

  flutter::RecordingMessenger messenger_;
  FakeHostApi api_;
};

TEST_F(FirebaseCoreHostApiTest, InstallsItsThreeChannelsInOrder) {
  EXPECT_THAT(messenger_.handler_changes(),
              ElementsAre(std::pair(kInitializeApp, true), std::pair(kInitializeCore, true),
                          std::pair(kOptionsFromResource, true)));
  // The other checks use the constants on both sides, so only this literal would notice a changed
  // channel name.
  EXPECT_EQ(kInitializeApp,
            "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi."
            "initializeApp");
}

TEST_F(FirebaseCoreHostApiTest, InitializeAppRequests) {
  const std::vector<uint8_t> options = OptionsRecordBytes("key", "id", "sender", "project");
  // The fake's response to the name "a": type byte 0x82 (130), a list of 4 entries, the name, the
  // options record echoed back, a null flag and an empty map (0d 00).
  const std::vector<uint8_t> response_record =
      Concat({FromHex("82 0c 04"), StringValue("a"), options, FromHex("00 0d 00")});
  struct Case {
    const char* name;
    std::vector<uint8_t> request;
    std::vector<uint8_t> reply;
    std::vector<std::string> calls;
  };
  // A rejected request must leave calls empty. With only the name the list has size 1, so
  // SecondArgument fails with the subscript text; a second entry of 00 exists but is null and
  // gives the argument's own text. In the null-name reply, 0c 03 is a list of three, 07 1f a
  // string of 31 bytes, and the final 00 the null details.
  const Case cases[] = {
      {"valid",
       ListBytes({StringValue("a"), options}),
       ListBytes({response_record}),
       {"initializeApp a"}},
      {"extra entries ignored",
       ListBytes({StringValue("a"), options, FromHex("01")}),
       ListBytes({response_record}),
       {"initializeApp a"}},
      {"null app name",
       ListBytes({{0x00}, options}),
       FromHex("0c 03 07 1f 61 70 70 5f 6e 61 6d 65 5f 61 72 67 20 75 6e 65 78 70 65 63 74 65 64"
               "6c 79 20 6e 75 6c 6c 2e 07 05 45 72 72 6f 72 00"),
       {}},
      {"only the name",
       ListBytes({StringValue("a")}),
       ErrorEnvelopeBytes("invalid vector subscript"),
       {}},
      {"null options",
       ListBytes({StringValue("a"), {0x00}}),
       ErrorEnvelopeBytes("initialize_app_request_arg unexpectedly null."),
       {}},
      {"response record instead of options",
       ListBytes({StringValue("a"), response_record}),
       ErrorEnvelopeBytes("Bad any_cast"),
       {}},
      {"options not a custom value",
       ListBytes({StringValue("a"), StringValue("o")}),
       ErrorEnvelopeBytes("bad variant access"),
       {}},
      {"integer name",
       ListBytes({FromHex("03 07 00 00 00"), options}),
       ErrorEnvelopeBytes("bad variant access"),
       {}},
      {"null message", {}, ErrorEnvelopeBytes("bad variant access"), {}},
      {"map message", FromHex("0d 00"), ErrorEnvelopeBytes("bad variant access"), {}},
      {"empty list", FromHex("0c 00"), ErrorEnvelopeBytes("invalid vector subscript"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fake, so without this an earlier case's call would show up in the
    // comparison below.
    api_.calls.clear();
    EXPECT_EQ(Reply(kInitializeApp, c.request), ToHex(c.reply));
    EXPECT_EQ(api_.calls, c.calls);
  }
}

TEST_F(FirebaseCoreHostApiTest, InitializeAppHandsOverTheDecodedOptions) {
  // Nine entries are given and resize fills the other five with nullopt, making the full 14. Index
  // 5 is an empty string and index 6 is absent, and the two must arrive as different values.
  std::vector<std::optional<std::string>> entries = {
      "k", "i", "s", "p", "four", "", std::nullopt, std::nullopt, "track"};
  entries.resize(14);
  Reply(kInitializeApp, ListBytes({StringValue("a"), OptionsRecordBytes(entries)}));
  ASSERT_TRUE(api_.last_options);
  EXPECT_EQ(api_.last_options->extra_option_4, std::optional<std::string>("four"));
  EXPECT_EQ(api_.last_options->database_url, std::optional<std::string>(""));
  EXPECT_EQ(api_.last_options->storage_bucket, std::nullopt);
  EXPECT_EQ(api_.last_options->tracking_id, std::optional<std::string>("track"));
}

TEST_F(FirebaseCoreHostApiTest, RequestsWithoutArgumentsTakeAnyDecodableMessage) {
  struct Case {
    const char* name;
    std::vector<uint8_t> request;
  };
  const Case cases[] = {
      {"empty message", {}},
      {"null", FromHex("00")},
      {"a list", ListBytes({StringValue("x"), FromHex("01")})},
      {"an integer", FromHex("03 01 00 00 00")},
  };
  api_.resource_options = MakeOptions("k", "i", "s", "p");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api_.calls.clear();
    // No app: [[]].
    EXPECT_EQ(Reply(kInitializeCore, c.request), "0c 01 0c 00");
    EXPECT_EQ(Reply(kOptionsFromResource, c.request),
              ToHex(ListBytes({OptionsRecordBytes("k", "i", "s", "p")})));
    EXPECT_THAT(api_.calls, ElementsAre("initializeCore", "optionsFromResource"));
  }
}

TEST_F(FirebaseCoreHostApiTest, InitializeCoreListsResponseRecords) {
  CoreInitializeResponse response;
  response.name = "b";
  response.options = MakeOptions("k", "i", "s", "p");
  api_.apps = {flutter::CustomEncodableValue(response), flutter::CustomEncodableValue(response)};
  std::vector<uint8_t> record =
      Concat({FromHex("82 0c 04"), StringValue("b"), OptionsRecordBytes("k", "i", "s", "p"),
              FromHex("00 0d 00")});
  // The outer list is the success envelope and the inner one the operation's value, so two equal
  // apps give two equal records, not one.
  EXPECT_EQ(Reply(kInitializeCore, {}), ToHex(ListBytes({ListBytes({record, record})})));
}

TEST_F(FirebaseCoreHostApiTest, ErrorHandedBackByAnOperation) {
  api_.behaviour = FakeHostApi::Behaviour::kReplyError;
  // Code, message and details in that order, the details being the 32-bit integer 5 (type 03,
  // little-endian). All three operations must give this same envelope, though their success types
  // differ.
  std::vector<uint8_t> envelope =
      ListBytes({StringValue("code"), StringValue("message"), FromHex("03 05 00 00 00")});
  EXPECT_EQ(
      Reply(kInitializeApp, ListBytes({StringValue("a"), OptionsRecordBytes("", "", "", "")})),
      ToHex(envelope));
  EXPECT_EQ(Reply(kInitializeCore, {}), ToHex(envelope));
  EXPECT_EQ(Reply(kOptionsFromResource, {}), ToHex(envelope));
}

TEST_F(FirebaseCoreHostApiTest, ExceptionIsAnsweredWithItsTextAndTheChannelStays) {
  const std::vector<uint8_t> request =
      ListBytes({StringValue("a"), OptionsRecordBytes("k", "i", "s", "p")});
  api_.behaviour = FakeHostApi::Behaviour::kThrow;
  EXPECT_EQ(Reply(kInitializeApp, request), ToHex(ErrorEnvelopeBytes("operation failed")));
  EXPECT_EQ(Reply(kInitializeCore, {}), ToHex(ErrorEnvelopeBytes("operation failed")));

  // An operation that replied before throwing has answered; the exception adds nothing.
  api_.behaviour = FakeHostApi::Behaviour::kReplyThenThrow;
  EXPECT_EQ(Reply(kInitializeCore, {}), "0c 01 0c 00");

  api_.behaviour = FakeHostApi::Behaviour::kReply;
  // Five bytes take 14 characters in hex, two each plus four spaces: a one-entry list holding a
  // 130 record with four fields. A success here shows that the earlier exceptions left the handler
  // installed.
  EXPECT_EQ(Reply(kInitializeApp, request).substr(0, 14), "0c 01 82 0c 04");
  EXPECT_THAT(messenger_.DeliveriesNotAnsweredOnce(), IsEmpty());
}

TEST_F(FirebaseCoreHostApiTest, UndecodableMessageGetsTheEmptyReplyAndCallsNothing) {
  // One entry short of 14, so the record is refused, and with it the whole message, before any
  // handler body runs. That is why the requests without arguments fail here too.
  std::vector<std::optional<std::string>> short_record = {"k", "i", "s", "p"};
  short_record.resize(13);
  const std::vector<uint8_t> request =
      ListBytes({StringValue("a"), OptionsRecordBytes(short_record)});
  for (const std::string& channel : {kInitializeApp, kInitializeCore, kOptionsFromResource}) {
    SCOPED_TRACE(channel);
    ::testing::internal::CaptureStderr();
    EXPECT_THAT(messenger_.Exchange(channel, request), ElementsAre(IsEmpty()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unable to decode message on channel " + channel + "\n");
  }
  EXPECT_THAT(api_.calls, IsEmpty());
}

TEST_F(FirebaseCoreHostApiTest, ReplyMayComeLaterAndOnlyOnce) {
  api_.behaviour = FakeHostApi::Behaviour::kHold;
  // Deliver returns while the request is still open; its number finds the delivery again once the
  // reply comes.
  size_t number = messenger_.Deliver(kInitializeCore, {});
  EXPECT_THAT(messenger_.delivery(number).replies, IsEmpty());
  api_.held_reply();
  // The second call finds the answer already given and is dropped, so one reply remains.
  api_.held_reply();
  EXPECT_THAT(messenger_.delivery(number).replies, ElementsAre(FromHex("0c 01 0c 00")));
}

TEST_F(FirebaseCoreHostApiTest, NullImplementationRemovesTheHandlers) {
  FirebaseCoreHostApi::AttachToMessenger(&messenger_, nullptr);
  for (const std::string& channel : {kInitializeApp, kInitializeCore, kOptionsFromResource}) {
    EXPECT_FALSE(messenger_.HasHandler(channel)) << channel;
  }
}

}  // namespace
}  // namespace firebase_core_windows
