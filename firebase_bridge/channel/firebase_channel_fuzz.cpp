// Arbitrary messages on the six Firebase core channels, over a recording messenger with a
// host API that answers as the input tells it. Every message must be answered exactly once,
// with the empty reply (undecodable) or a decodable envelope of one or three entries.
//
// Input: byte 0 picks the channel, byte 1 the host API's behaviour, the rest is the message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "firebase_bridge/channel/channel_bytes.h"
#include "firebase_bridge/channel/fake_host_api.h"
#include "firebase_bridge/channel/firebase_app_host_api.h"
#include "firebase_bridge/channel/firebase_core_host_api.h"
#include "flutter/recording_messenger.h"

namespace {

using firebase_core_windows::FakeHostApi;
using firebase_core_windows::FirebaseAppHostApi;
using firebase_core_windows::FirebaseCoreHostApi;
using firebase_core_windows::kFirebaseCoreChannels;

const FakeHostApi::Behaviour kBehaviours[] = {
    FakeHostApi::Behaviour::kReply, FakeHostApi::Behaviour::kReplyError,
    FakeHostApi::Behaviour::kThrow, FakeHostApi::Behaviour::kReplyThenThrow,
    FakeHostApi::Behaviour::kHold,
};

[[noreturn]] void Fail(const char* what, const std::vector<uint8_t>& reply) {
  std::fprintf(stderr, "%s (reply of %zu bytes)\n", what, reply.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string channel = kFirebaseCoreChannels[data[0] % kFirebaseCoreChannels.size()];
  FakeHostApi api;
  api.behaviour = kBehaviours[data[1] % 5];
  flutter::RecordingMessenger messenger;
  FirebaseCoreHostApi::AttachToMessenger(&messenger, &api);
  FirebaseAppHostApi::AttachToMessenger(&messenger, &api);

  size_t number = messenger.Deliver(channel, std::vector<uint8_t>(data + 2, data + size));
  // A held reply is given after the handler returned, twice: the second must be dropped.
  if (api.held_reply) {
    api.held_reply();
    api.held_reply();
  }

  const auto& replies = messenger.delivery(number).replies;
  if (replies.size() != 1) Fail("message not answered exactly once", {});
  const std::vector<uint8_t>& reply = replies[0];
  if (reply.empty()) return 0;
  std::unique_ptr<flutter::EncodableValue> envelope =
      FirebaseCoreHostApi::GetCodec().DecodeMessage(reply);
  if (!envelope) Fail("reply cannot be decoded", reply);
  const auto* list = std::get_if<flutter::EncodableList>(envelope.get());
  if (list == nullptr || (list->size() != 1 && list->size() != 3))
    Fail("reply is no envelope", reply);
  return 0;
}
