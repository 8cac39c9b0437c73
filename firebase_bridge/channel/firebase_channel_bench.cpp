// initializeApp for an app that exists already, the request the Dart side repeats most: the
// message goes through the channel handler to the real plugin over a real app registry, and
// the reply comes back encoded. Beside it, the floor of the same exchange: the request
// decoded and the reply record built from it and encoded, with nothing else in between.
#include <benchmark/benchmark.h>

#include <any>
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

namespace firebase_core_windows {
namespace {

// What the Dart side sends for the default app, every identifier given.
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

// The app exists before the loop starts; every repeat writes the ERROR line that says the
// request's options are not applied, into a process log that goes nowhere.
void InitializeAppForExistingApp(benchmark::State& state) {
  firebase::heartbeat::TempFolder folder;
  firebase::heartbeat::ScopedAppDataBaseOverride app_data(folder.utf8());
  firebase::DiscardedLog discarded;
  firebase::LibraryRegistry libraries;
  FirebasePluginTable table;
  firebase::AppRegistry apps(libraries);
  DirectMessenger messenger;
  std::unique_ptr<flutter::Plugin> plugin;
  FirebaseCorePlugin::Register(
      &messenger, [&plugin](std::unique_ptr<flutter::Plugin> owned) { plugin = std::move(owned); },
      {&apps, &libraries, &table});
  const flutter::BinaryMessageHandler& handler =
      messenger.handler(FirebaseCoreHostApi::kInitializeAppChannel);
  const std::vector<uint8_t> request = TypicalRequest();
  std::vector<uint8_t> first_reply;
  handler(request.data(), request.size(), [&first_reply](const uint8_t* reply, size_t size) {
    first_reply.assign(reply, reply + size);
  });
  if (apps.ListApps().size() != 1) state.SkipWithError("the app was not created");

  bool same_reply = true;
  flutter::BinaryReply reply = [&first_reply, &same_reply](const uint8_t* bytes, size_t size) {
    same_reply = same_reply && size == first_reply.size();
    benchmark::DoNotOptimize(bytes);
  };
  for (auto _ : state) handler(request.data(), request.size(), reply);
  if (!same_reply) state.SkipWithError("the existing app was described differently");
}
BENCHMARK(InitializeAppForExistingApp)->Name("initialize_app_existing_app");

}  // namespace
}  // namespace firebase_core_windows

BENCHMARK_MAIN();
