// Arbitrary message sequences on the six Firebase core channels, answered by the real plugin
// over the real app runtime, with the heartbeat folder and the working directory (holding an
// accepted configuration file) in a temporary folder. No crash, no hang, and every message is
// answered exactly once before its handler returns, with the empty reply or an envelope.
//
// Input: messages one after another, each a channel byte, a two-byte little-endian length
// and that many bytes (cut short at the end of the input).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "firebase_bridge/app/app_registry.h"
#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/channel/channel_bytes.h"
#include "firebase_bridge/channel/firebase_app_host_api.h"
#include "firebase_bridge/channel/firebase_core_host_api.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "firebase_bridge/plugin/firebase_core_plugin.h"
#include "firebase_bridge/plugin/firebase_plugin_table.h"
#include "flutter/recording_messenger.h"

namespace {

using firebase_core_windows::FirebaseCoreHostApi;
using firebase_core_windows::FirebaseCorePlugin;
using firebase_core_windows::kFirebaseCoreChannels;

// Lets the runtime complete missing identifiers, so that creation succeeds as well as fails.
constexpr char kConfigFile[] = R"({
  "project_info": {"project_number": "9", "project_id": "fuzz-project"},
  "client": [{"client_info": {"mobilesdk_app_id": "1:9:android:aa",
                              "android_client_info": {"package_name": "com.example"}},
              "api_key": [{"current_key": "KEY"}]}]
})";

// Another module's plugin, so that descriptions carry plugin values.
class ValuesPlugin : public firebase_core_windows::FlutterFirebasePlugin {
 public:
  flutter::EncodableMap PluginValuesForApp(const firebase::App& app) override {
    return {{flutter::EncodableValue("name"), flutter::EncodableValue(app.name())}};
  }
  void OnCoreInitializedAgain() override {}
};

// The process-wide surroundings of every run, made once.
struct Surroundings {
  Surroundings() : heartbeat_override(folder.utf8()) {
    std::ofstream(folder.path() / "google-services-desktop.json") << kConfigFile;
    std::filesystem::current_path(folder.path());
  }

  firebase::heartbeat::TempFolder folder;
  firebase::heartbeat::ScopedAppDataBaseOverride heartbeat_override;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Surroundings* surroundings = new Surroundings();
  (void)surroundings;

  firebase::LibraryRegistry libraries;
  firebase_core_windows::FirebasePluginTable table;
  ValuesPlugin values_plugin;
  table.Register("plugins.flutter.io/values", &values_plugin);
  // Destroyed before the library registry, and its heartbeat workers with it.
  auto apps = std::make_unique<firebase::AppRegistry>(libraries);
  flutter::RecordingMessenger messenger;
  std::unique_ptr<flutter::Plugin> plugin;
  FirebaseCorePlugin::Register(
      &messenger, [&plugin](std::unique_ptr<flutter::Plugin> owned) { plugin = std::move(owned); },
      {apps.get(), &libraries, &table});

  size_t position = 0;
  while (position + 3 <= size) {
    const std::string channel =
        kFirebaseCoreChannels[data[position] % kFirebaseCoreChannels.size()];
    size_t length = data[position + 1] | (size_t{data[position + 2]} << 8);
    position += 3;
    if (length > size - position) length = size - position;
    std::vector<uint8_t> message(data + position, data + position + length);
    position += length;

    auto replies = messenger.Exchange(channel, message);
    if (replies.size() != 1) Fail("message not answered exactly once before its handler returned");
    if (replies[0].empty()) continue;
    std::unique_ptr<flutter::EncodableValue> envelope =
        FirebaseCoreHostApi::GetCodec().DecodeMessage(replies[0]);
    const auto* list = envelope ? std::get_if<flutter::EncodableList>(envelope.get()) : nullptr;
    if (list == nullptr || (list->size() != 1 && list->size() != 3)) Fail("reply is no envelope");
  }
  apps.reset();
  return 0;
}
