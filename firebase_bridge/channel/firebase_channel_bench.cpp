// initializeApp for an app that exists already, the request the Dart side repeats most: the
// message goes through the channel handler to the real plugin over a real app registry, and
// the reply comes back encoded. Beside it, the floor of the same exchange: the request
// decoded and the reply record built from it and encoded, with nothing else in between.
// The same request with 100 and 10,000 apps registered, and the initializeCore reply that
// lists 1, 100 and 10,000 apps beside encoding that very reply value alone (timed in turns
// with it for 100 and 10,000), show how the cost grows with the apps a process holds.
#include <benchmark/benchmark.h>

#include <any>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "firebase_bridge/app/app_registry.h"
#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/channel/channel_bytes.h"
#include "firebase_bridge/channel/core_initialize_response.h"
#include "firebase_bridge/channel/firebase_core_host_api.h"
#include "firebase_bridge/channel/reply_envelope.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "firebase_bridge/log/discarded_log.h"
#include "firebase_bridge/plugin/firebase_core_plugin.h"
#include "firebase_bridge/plugin/firebase_plugin_table.h"
#include "flutter/hex_bytes.h"
#include "testing/paired_turns.h"

namespace firebase_core_windows {
namespace {

// What the Dart side sends for an app, the default one unless named, every identifier given.
std::vector<uint8_t> TypicalRequest(const std::string& name = "[DEFAULT]") {
  std::vector<std::optional<std::string>> entries = {"AIzaSyD-1234567890abcdefghijklmnopqrstu",
                                                     "1:123456789012:web:0123456789abcdef012345",
                                                     "123456789012",
                                                     "tilborn-app",
                                                     std::nullopt,
                                                     "https://tilborn-app.firebaseio.com",
                                                     "tilborn-app.appspot.com"};
  entries.resize(14);
  return ListBytes({flutter::StringValue(name), OptionsRecordBytes(entries)});
}

void BaselineDecodeEncode(benchmark::State& state) {
  const flutter::StandardMessageCodec& codec = FirebaseCoreHostApi::GetCodec();
  const std::vector<uint8_t> request = TypicalRequest();
  for (auto _ : state) {
    auto message = codec.DecodeMessage(request);
    const auto& arguments = std::get<flutter::EncodableList>(*message);
    CoreInitializeResponse response;
    response.name = std::get<std::string>(arguments[0]);
    response.options = std::any_cast<const CoreFirebaseOptions&>(
        std::get<flutter::CustomEncodableValue>(arguments[1]).value());
    auto reply = codec.EncodeMessage(WrapValue(flutter::CustomEncodableValue(response)));
    benchmark::DoNotOptimize(reply->data());
  }
}
BENCHMARK(BaselineDecodeEncode)->Name("baseline_decode_encode");

// Holds the handlers and nothing else, so the figure is the channel's and the plugin's.
class DirectMessenger : public flutter::BinaryMessenger {
 public:
  void Send(const std::string&, const uint8_t*, size_t, flutter::BinaryReply) const override {}
  void SetMessageHandler(const std::string& channel,
                         flutter::BinaryMessageHandler handler) override {
    handlers_[channel] = std::move(handler);
  }
  const flutter::BinaryMessageHandler& handler(const std::string& channel) {
    return handlers_.at(channel);
  }

 private:
  std::map<std::string, flutter::BinaryMessageHandler> handlers_;
};

// The base folder of every benchmark's heartbeat files, made before any registry and removed
// after the last one.
class HeartbeatBase {
 public:
  static void Ensure() { static HeartbeatBase base; }

 private:
  HeartbeatBase() = default;
  firebase::heartbeat::TempFolder folder_;
  firebase::heartbeat::ScopedAppDataBaseOverride app_data_{folder_.utf8()};
};

// The plugin over a registry of `count` apps: the default app, which the requests name, and
// `count - 1` others. Made once for the program and kept, since 10,000 creations (each with
// its heartbeat record) are too many to repeat for every run of a benchmark.
class RegisteredApps {
 public:
  static RegisteredApps& WithCount(int count) {
    static std::map<int, std::unique_ptr<RegisteredApps>> made;
    std::unique_ptr<RegisteredApps>& apps = made[count];
    if (!apps) apps.reset(new RegisteredApps(count));
    return *apps;
  }

  // Answers `request` on `channel` with the reply's bytes.
  std::vector<uint8_t> Answer(const char* channel, const std::vector<uint8_t>& request) {
    std::vector<uint8_t> reply;
    messenger_.handler(channel)(
        request.data(), request.size(),
        [&reply](const uint8_t* bytes, size_t size) { reply.assign(bytes, bytes + size); });
    return reply;
  }

  const flutter::BinaryMessageHandler& handler(const char* channel) {
    return messenger_.handler(channel);
  }
  size_t count() const { return apps_.ListApps().size(); }

  // The reply value of initializeCore as the plugin hands it to the channel to encode.
  flutter::EncodableValue CoreReplyValue() {
    flutter::EncodableList listed;
    static_cast<FirebaseCorePlugin&>(*plugin_).InitializeCore(
        [&listed](ErrorOr<flutter::EncodableList>&& result) {
          if (!result.has_error()) listed = std::move(result).value();
        });
    return WrapValue(flutter::EncodableValue(std::move(listed)));
  }

 private:
  explicit RegisteredApps(int count) {
    HeartbeatBase::Ensure();
    FirebaseCorePlugin::Register(
        &messenger_, [this](std::unique_ptr<flutter::Plugin> owned) { plugin_ = std::move(owned); },
        {&apps_, &libraries_, &table_});
    Answer(FirebaseCoreHostApi::kInitializeAppChannel, TypicalRequest());
    for (int i = 1; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof(name), "app-%05d", i);
      Answer(FirebaseCoreHostApi::kInitializeAppChannel, TypicalRequest(name));
    }
    // Every heartbeat record done, so that no worker runs beside the measure.
    for (firebase::App* app : apps_.ListApps())
      app->heartbeat_controller()->WaitUntilIdleForTesting();
  }

  firebase::LibraryRegistry libraries_;
  FirebasePluginTable table_;
  firebase::AppRegistry apps_{libraries_};
  DirectMessenger messenger_;
  std::unique_ptr<flutter::Plugin> plugin_;
};

// Every repeat writes the ERROR line that says the request's options are not applied, into a
// process log that goes nowhere.
void InitializeAppAmong(benchmark::State& state, int count) {
  firebase::DiscardedLog discarded;
  RegisteredApps& apps = RegisteredApps::WithCount(count);
  if (apps.count() != static_cast<size_t>(count)) state.SkipWithError("the apps were not created");
  const std::vector<uint8_t> request = TypicalRequest();
  const std::vector<uint8_t> first_reply =
      apps.Answer(FirebaseCoreHostApi::kInitializeAppChannel, request);
  const flutter::BinaryMessageHandler& handler =
      apps.handler(FirebaseCoreHostApi::kInitializeAppChannel);
  bool same_reply = true;
  flutter::BinaryReply reply = [&first_reply, &same_reply](const uint8_t* bytes, size_t size) {
    same_reply = same_reply && size == first_reply.size();
    benchmark::DoNotOptimize(bytes);
  };
  for (auto _ : state) handler(request.data(), request.size(), reply);
  if (!same_reply) state.SkipWithError("the existing app was described differently");
  state.counters["apps"] = count;
}
void BM_InitializeAppAmong1(benchmark::State& state) { InitializeAppAmong(state, 1); }
void BM_InitializeAppAmong100(benchmark::State& state) { InitializeAppAmong(state, 100); }
void BM_InitializeAppAmong10000(benchmark::State& state) { InitializeAppAmong(state, 10000); }
BENCHMARK(BM_InitializeAppAmong1)->Name("initialize_app_existing_app");
BENCHMARK(BM_InitializeAppAmong100)->Name("initialize_app_existing_app_100_apps");
BENCHMARK(BM_InitializeAppAmong10000)->Name("initialize_app_existing_app_10000_apps");

// initializeCore, whose reply describes every app: the plugin lists the registry and builds
// one description per app, and the reply is encoded.
void ListAppsOf(benchmark::State& state, int count) {
  firebase::DiscardedLog discarded;
  RegisteredApps& apps = RegisteredApps::WithCount(count);
  const std::vector<uint8_t> request = ListBytes({});
  const flutter::BinaryMessageHandler& handler =
      apps.handler(FirebaseCoreHostApi::kInitializeCoreChannel);
  size_t reply_size = 0;
  flutter::BinaryReply reply = [&reply_size](const uint8_t* bytes, size_t size) {
    reply_size = size;
    benchmark::DoNotOptimize(bytes);
  };
  for (auto _ : state) handler(request.data(), request.size(), reply);
  state.counters["apps"] = count;
  state.counters["reply_bytes"] = static_cast<double>(reply_size);
}

// The floor of that reply: the very value the plugin hands to the channel (its envelope
// holding one description per app, as the handler builds it), made once before the loop and
// encoded, with nothing listed or built. Empty when it does not encode to the reply's bytes.
std::optional<flutter::EncodableValue> ReplyValueOf(RegisteredApps& apps) {
  const std::vector<uint8_t> reply =
      apps.Answer(FirebaseCoreHostApi::kInitializeCoreChannel, ListBytes({}));
  flutter::EncodableValue value = apps.CoreReplyValue();
  if (*FirebaseCoreHostApi::GetCodec().EncodeMessage(value) != reply) return std::nullopt;
  return value;
}

void EncodeListedApps(benchmark::State& state, int count) {
  firebase::DiscardedLog discarded;
  const flutter::StandardMessageCodec& codec = FirebaseCoreHostApi::GetCodec();
  const std::optional<flutter::EncodableValue> value =
      ReplyValueOf(RegisteredApps::WithCount(count));
  if (!value) {
    state.SkipWithError("the value does not encode to the reply's bytes");
    return;
  }
  for (auto _ : state) {
    auto bytes = codec.EncodeMessage(*value);
    benchmark::DoNotOptimize(bytes->data());
  }
  state.counters["apps"] = count;
}
void BM_ListApps1(benchmark::State& state) { ListAppsOf(state, 1); }
void BM_EncodeListed1(benchmark::State& state) { EncodeListedApps(state, 1); }
BENCHMARK(BM_ListApps1)->Name("list_apps_1");
BENCHMARK(BM_EncodeListed1)->Name("baseline_encode_list_apps_1");

// The reply and its floor timed in turns within every iteration (PairedTurns), for 100 and
// 10,000 apps: where the memory of the reply's buffer comes from, which at 10,000 apps (2 MB)
// costs as much as writing it, and a slow spell of the machine then fall on both alike. The
// counters are the median of the iterations' own ratios and the width of their middle half
// (bench-ratios.py reads them).
void PairedListApps(benchmark::State& state, int count) {
  firebase::DiscardedLog discarded;
  RegisteredApps& apps = RegisteredApps::WithCount(count);
  const std::optional<flutter::EncodableValue> value = ReplyValueOf(apps);
  if (!value) {
    state.SkipWithError("the value does not encode to the reply's bytes");
    return;
  }
  const flutter::StandardMessageCodec& codec = FirebaseCoreHostApi::GetCodec();
  const std::vector<uint8_t> request = ListBytes({});
  const flutter::BinaryMessageHandler& handler =
      apps.handler(FirebaseCoreHostApi::kInitializeCoreChannel);
  flutter::BinaryReply reply = [](const uint8_t* bytes, size_t) {
    benchmark::DoNotOptimize(bytes);
  };
  tilborn_testing::PairedTurns turns({[&] { handler(request.data(), request.size(), reply); },
                                      [&] {
                                        auto bytes = codec.EncodeMessage(*value);
                                        benchmark::DoNotOptimize(bytes->data());
                                      }});
  for (auto _ : state) turns.RunRound();
  state.counters["apps"] = count;
  state.counters["reply_over_encode"] = turns.MedianRatio(0, 1);
  state.counters["reply_over_encode_spread"] = turns.Spread(0, 1);
}
void BM_PairedListApps100(benchmark::State& state) { PairedListApps(state, 100); }
void BM_PairedListApps10000(benchmark::State& state) { PairedListApps(state, 10000); }
BENCHMARK(BM_PairedListApps100)->Name("paired_list_apps_100");
BENCHMARK(BM_PairedListApps10000)->Name("paired_list_apps_10000")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace firebase_core_windows

BENCHMARK_MAIN();
