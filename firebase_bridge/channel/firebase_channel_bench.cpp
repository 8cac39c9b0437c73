// One typical initializeApp exchange: the request decoded and checked, the reply record
// built and encoded; once through the codec alone and once through the channel handler.
#include <benchmark/benchmark.h>

#include <any>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "firebase_bridge/channel/channel_bytes.h"
#include "firebase_bridge/channel/core_initialize_response.h"
#include "firebase_bridge/channel/firebase_core_host_api.h"
#include "firebase_bridge/channel/reply_envelope.h"
#include "flutter/hex_bytes.h"

namespace firebase_core_windows {
namespace {

// What the Dart side sends for a default app made from a configuration file's values.
std::vector<uint8_t> TypicalRequest() {
  std::vector<std::optional<std::string>> entries = {"AIzaSyD-1234567890abcdefghijklmnopqrstu",
                                                     "1:123456789012:web:0123456789abcdef012345",
                                                     "123456789012",
                                                     "tilborn-app",
                                                     std::nullopt,
                                                     "https://tilborn-app.firebaseio.com",
                                                     "tilborn-app.appspot.com"};
  entries.resize(14);
  return ListBytes({flutter::StringValue("[DEFAULT]"), OptionsRecordBytes(entries)});
}

void InitializeAppCodecRound(benchmark::State& state) {
  const flutter::StandardMessageCodec& codec = FirebaseCoreHostApi::GetCodec();
  std::vector<uint8_t> request = TypicalRequest();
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

// Holds the handlers and nothing else, so the figure is the channel's own cost.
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

// Answers initializeApp with the request's own name and options, as the plugin does for a new
// app.
class EchoApi : public FirebaseCoreHostApi {
 public:
  void InitializeApp(const std::string& app_name, const CoreFirebaseOptions& options,
                     std::function<void(ErrorOr<CoreInitializeResponse> reply)> result) override {
    CoreInitializeResponse response;
    response.name = app_name;
    response.options = options;
    result(std::move(response));
  }
  void InitializeCore(std::function<void(ErrorOr<flutter::EncodableList> reply)>) override {}
  void OptionsFromResource(std::function<void(ErrorOr<CoreFirebaseOptions> reply)>) override {}
};

void InitializeAppThroughChannel(benchmark::State& state) {
  DirectMessenger messenger;
  EchoApi api;
  FirebaseCoreHostApi::AttachToMessenger(&messenger, &api);
  const flutter::BinaryMessageHandler& handler =
      messenger.handler(FirebaseCoreHostApi::kInitializeAppChannel);
  std::vector<uint8_t> request = TypicalRequest();
  size_t reply_size = 0;
  flutter::BinaryReply reply = [&reply_size](const uint8_t*, size_t size) { reply_size = size; };
  for (auto _ : state) {
    handler(request.data(), request.size(), reply);
    benchmark::DoNotOptimize(reply_size);
  }
}

BENCHMARK(InitializeAppCodecRound);
BENCHMARK(InitializeAppThroughChannel);

}  // namespace
}  // namespace firebase_core_windows

BENCHMARK_MAIN();
