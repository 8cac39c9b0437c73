#include "firebase_bridge/channel/firebase_app_host_api.h"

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

using flutter::FromHex;
using flutter::StringValue;
using flutter::ToHex;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kDataCollection = FirebaseAppHostApi::kSetAutomaticDataCollectionEnabledChannel;
const std::string kResourceManagement =
    FirebaseAppHostApi::kSetAutomaticResourceManagementEnabledChannel;
const std::string kDelete = FirebaseAppHostApi::kDeleteChannel;

class FirebaseAppHostApiTest : public ::testing::Test {
 protected:
  void SetUp() override { FirebaseAppHostApi::AttachToMessenger(&messenger_, &api_); }

  flutter::RecordingMessenger messenger_;
  FakeHostApi api_;
};

TEST_F(FirebaseAppHostApiTest, InstallsItsThreeChannelsInOrder) {
  EXPECT_THAT(messenger_.handler_changes(),
              ElementsAre(std::pair(kDataCollection, true), std::pair(kResourceManagement, true),
                          std::pair(kDelete, true)));
  EXPECT_EQ(kDelete,
            "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.delete");
}

TEST_F(FirebaseAppHostApiTest, Requests) {
  struct Case {
    const char* name;
    std::string channel;
    std::vector<uint8_t> request;
    std::vector<uint8_t> reply;
    std::vector<std::string> calls;
  };
  const std::vector<uint8_t> a = StringValue("a");
  const std::vector<uint8_t> one = FromHex("03 01 00 00 00");
  const Case cases[] = {
      {"enable",
       kDataCollection,
       ListBytes({a, {0x01}}),
       SuccessBytes(),
       {"setAutomaticDataCollectionEnabled a true"}},
      {"disable resource management",
       kResourceManagement,
       ListBytes({a, {0x02}, {0x01}}),
       SuccessBytes(),
       {"setAutomaticResourceManagementEnabled a false"}},
      {"integer instead of bool",
       kDataCollection,
       ListBytes({a, one}),
       ErrorEnvelopeBytes("bad variant access"),
       {}},
      {"string instead of bool",
       kResourceManagement,
       ListBytes({a, StringValue("true")}),
       ErrorEnvelopeBytes("bad variant access"),
       {}},
      {"only the name",
       kDataCollection,
       ListBytes({a}),
       ErrorEnvelopeBytes("invalid vector subscript"),
       {}},
      {"null name",
       kDataCollection,
       ListBytes({{0x00}}),
       ErrorEnvelopeBytes("app_name_arg unexpectedly null."),
       {}},
      {"null flag",
       kResourceManagement,
       ListBytes({a, {0x00}}),
       ErrorEnvelopeBytes("enabled_arg unexpectedly null."),
       {}},
      {"integer name",
       kResourceManagement,
       ListBytes({one, {0x01}}),
       ErrorEnvelopeBytes("bad variant access"),
       {}},
      {"setter, not a list",
       kDataCollection,
       FromHex("01"),
       ErrorEnvelopeBytes("bad variant access"),
       {}},
      {"delete", kDelete, ListBytes({a}), SuccessBytes(), {"delete a"}},
      {"delete ignores entry 1", kDelete, ListBytes({a, one}), SuccessBytes(), {"delete a"}},
      {"delete with an empty list",
       kDelete,
       FromHex("0c 00"),
       ErrorEnvelopeBytes("invalid vector subscript"),
       {}},
      {"delete with a null name",
       kDelete,
       ListBytes({{0x00}, a}),
       ErrorEnvelopeBytes("app_name_arg unexpectedly null."),
       {}},
      {"delete with a bool name",
       kDelete,
       ListBytes({{0x01}}),
       ErrorEnvelopeBytes("bad variant access"),
       {}},
      {"delete with the null message", kDelete, {}, ErrorEnvelopeBytes("bad variant access"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api_.calls.clear();
    auto replies = messenger_.Exchange(c.channel, c.request);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(ToHex(replies[0]), ToHex(c.reply));
    EXPECT_EQ(api_.calls, c.calls);
  }
}

TEST_F(FirebaseAppHostApiTest, ErrorsAndExceptionsOfTheOperations) {
  api_.behaviour = FakeHostApi::Behaviour::kReplyError;
  EXPECT_THAT(messenger_.Exchange(kDelete, ListBytes({StringValue("a")})),
              ElementsAre(ListBytes(
                  {StringValue("code"), StringValue("message"), FromHex("03 05 00 00 00")})));
  api_.behaviour = FakeHostApi::Behaviour::kThrow;
  EXPECT_THAT(messenger_.Exchange(kDataCollection, ListBytes({StringValue("a"), {0x01}})),
              ElementsAre(ErrorEnvelopeBytes("operation failed")));
  api_.behaviour = FakeHostApi::Behaviour::kReplyThenThrow;
  EXPECT_THAT(messenger_.Exchange(kResourceManagement, ListBytes({StringValue("a"), {0x01}})),
              ElementsAre(SuccessBytes()));
  api_.behaviour = FakeHostApi::Behaviour::kReply;
  EXPECT_THAT(messenger_.Exchange(kDataCollection, ListBytes({StringValue("a"), {0x01}})),
              ElementsAre(SuccessBytes()));
  EXPECT_THAT(messenger_.DeliveriesNotAnsweredOnce(), IsEmpty());
}

TEST_F(FirebaseAppHostApiTest, UndecodableMessageGetsTheEmptyReply) {
  ::testing::internal::CaptureStderr();
  EXPECT_THAT(messenger_.Exchange(kDelete, FromHex("0c 01 07 05 61")), ElementsAre(IsEmpty()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Unable to decode message on channel " + kDelete + "\n");
  EXPECT_THAT(api_.calls, IsEmpty());
}

TEST_F(FirebaseAppHostApiTest, NullImplementationRemovesTheHandlers) {
  FirebaseAppHostApi::AttachToMessenger(&messenger_, nullptr);
  for (const std::string& channel : {kDataCollection, kResourceManagement, kDelete}) {
    EXPECT_FALSE(messenger_.HasHandler(channel)) << channel;
    EXPECT_THAT(messenger_.Exchange(channel, ListBytes({StringValue("a")})), ElementsAre(IsEmpty()))
        << channel;
  }
  EXPECT_THAT(api_.calls, IsEmpty());
}

}  // namespace
}  // namespace firebase_core_windows
