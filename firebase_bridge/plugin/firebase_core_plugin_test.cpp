/*
 * Exercises the Firebase core plugin from the outside, as the Dart side would: a test encodes a
 * request, sends it over a recording messenger and compares the reply with expected bytes as hex
 * text, which keeps failures readable. Where the reply does not tell enough, the test also looks
 * into the app registry, the library registry or the calls logged by fake plugins. The fixture
 * registers the plugin afresh for each test, and its registries, plugin table and folders belong
 * to that test, so apps made in one are not seen in another.
 */
#include "firebase_bridge/plugin/firebase_core_plugin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "firebase_bridge/app/app_registry.h"
#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/channel/channel_bytes.h"
#include "firebase_bridge/config/scoped_working_directory.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/date_provider.h"
#include "firebase_bridge/heartbeat/heartbeat_store.h"
#include "firebase_bridge/heartbeat/heartbeat_worker.h"
#include "firebase_bridge/heartbeat/testing/heartbeat_test_files.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "firebase_bridge/log/log_capture.h"
#include "firebase_bridge/plugin/firebase_plugin_table.h"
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

// Held as std::string, so that std::pair(kInitializeApp, true) below deduces a pair of string and
// bool instead of one with a character pointer.
const std::string kInitializeApp = FirebaseCoreHostApi::kInitializeAppChannel;
const std::string kInitializeCore = FirebaseCoreHostApi::kInitializeCoreChannel;
const std::string kOptionsFromResource = FirebaseCoreHostApi::kOptionsFromResourceChannel;
const std::string kDataCollection = FirebaseAppHostApi::kSetAutomaticDataCollectionEnabledChannel;
const std::string kResourceManagement =
    FirebaseAppHostApi::kSetAutomaticResourceManagementEnabledChannel;
const std::string kDelete = FirebaseAppHostApi::kDeleteChannel;

// A Firebase plugin of another module: answers with the app's name and logs every call.
class RecordingFirebasePlugin : public FlutterFirebasePlugin {
 public:
  // The event list is borrowed and must outlive the plugin. Several plugins can share one list,
  // which then shows the order of calls across them.
  RecordingFirebasePlugin(std::string tag, std::vector<std::string>* events)
      : tag_(std::move(tag)), events_(events) {}

  // For tag "storage" and app "a" this logs "storage values a" and returns the map {"app": "a"},
  // so a reply shows which app was asked about.
  flutter::EncodableMap PluginValuesForApp(const firebase::App& app) override {
    events_->push_back(tag_ + " values " + app.name());
    return {{flutter::EncodableValue("app"), flutter::EncodableValue(app.name())}};
  }
  void OnCoreInitializedAgain() override { events_->push_back(tag_ + " again"); }

 private:
  std::string tag_;
  std::vector<std::string>* events_;
};

// [name, options, null, plugin values] as bytes; `plugin_values` is the map's whole value.
std::vector<uint8_t> ResponseBytes(const std::string& name, const std::vector<uint8_t>& options,
                                   const std::vector<uint8_t>& plugin_values = FromHex("0d 00")) {
  // This is the bare description. Callers add the envelope: one ListBytes around it for
  // initializeApp, two for initializeCore, whose single result is itself a list.
  return Concat({FromHex("82 0c 04"), StringValue(name), options, FromHex("00"), plugin_values});
}

// The plugin registered on a recording messenger, over private registries and a private
// plugin table, with the heartbeat folder and the working directory in temporary folders.
class FirebaseCorePluginTest : public ::testing::Test {
 protected:
  // Runs after all members are built, so the addresses given to the plugin are those of finished
  // objects. The hand-over callback plays the registrar's part by keeping ownership.
  void SetUp() override {
    FirebaseCorePlugin::Register(
        &messenger_,
        [this](std::unique_ptr<flutter::Plugin> plugin) { owned_ = std::move(plugin); },
        {apps_.get(), &libraries_, &table_});
    plugin_ = dynamic_cast<FirebaseCorePlugin*>(owned_.get());
    // A fatal failure in SetUp skips the test body, so the tests can use plugin_ without checking
    // it.
    ASSERT_NE(plugin_, nullptr);
  }

  // The one reply, given before the handler returned, as hex.
  std::string Reply(const std::string& channel, const std::vector<uint8_t>& request) {
    auto replies = messenger_.Exchange(channel, request);
    // Not an ASSERT, which cannot be used in a function that returns a value. The test therefore
    // runs on, and the placeholder below keeps replies[0] from being read when there is none.
    EXPECT_EQ(replies.size(), 1u) << channel;
    return replies.empty() ? "<no reply>" : ToHex(replies[0]);
  }

  std::string InitializeApp(const std::string& name, const std::vector<uint8_t>& options) {
    return Reply(kInitializeApp, ListBytes({StringValue(name), options}));
  }

  // The order of these members matters, as they end from the last to the first: the plugin goes
  // before the registries and table it points to, the app registry before the library registry it
  // was built on, and both before the heartbeat folder and the working directory.
  firebase::ScopedWorkingDirectory working_directory_;
  firebase::heartbeat::TempFolder heartbeat_base_;
  firebase::heartbeat::ScopedAppDataBaseOverride heartbeat_override_{heartbeat_base_.utf8()};
  firebase::LibraryRegistry libraries_;
  FirebasePluginTable table_;
  std::unique_ptr<firebase::AppRegistry> apps_ =
      std::make_unique<firebase::AppRegistry>(libraries_);
  flutter::RecordingMessenger messenger_;
  std::unique_ptr<flutter::Plugin> owned_;
  FirebaseCorePlugin* plugin_ = nullptr;
};

TEST_F(FirebaseCorePluginTest, RegistrationInstallsSixChannelsHandsOverThenAnnouncesTheLibrary) {
  flutter::RecordingMessenger messenger;
  // A registry of its own, because SetUp has already announced the library in the fixture's one
  // and the agent string could not be seen empty there.
  firebase::LibraryRegistry libraries;
  std::vector<std::string> seen_at_hand_over;
  std::unique_ptr<flutter::Plugin> owned;
  FirebaseCorePlugin::Register(
      &messenger,
      [&](std::unique_ptr<flutter::Plugin> plugin) {
        // Takes a snapshot at the moment of the hand-over. Six channels with an empty agent string
        // prove that the handlers come before it and the announcement after it.
        seen_at_hand_over.push_back(std::to_string(messenger.handler_changes().size()) +
                                    " channels, agent '" + libraries.GetAgentString() + "'");
        owned = std::move(plugin);
      },
      {apps_.get(), &libraries, &table_});

  EXPECT_THAT(messenger.handler_changes(),
              ElementsAre(std::pair(kInitializeApp, true), std::pair(kInitializeCore, true),
                          std::pair(kOptionsFromResource, true), std::pair(kDataCollection, true),
                          std::pair(kResourceManagement, true), std::pair(kDelete, true)));
  EXPECT_THAT(seen_at_hand_over, ElementsAre("6 channels, agent ''"));
  EXPECT_EQ(libraries.GetAgentString(), "flutter-fire-core/4.13.0");
  auto* plugin = dynamic_cast<FirebaseCorePlugin*>(owned.get());
  ASSERT_NE(plugin, nullptr);
  EXPECT_FALSE(plugin->core_initialized());
}

// Follows one full record in both directions. Positions 0 to 3, 5, 6 and 8 reach the runtime's
// options; the others carry recognisable words that must not turn up anywhere.
TEST_F(FirebaseCorePluginTest, InitializeAppMapsTheOptionsBothWays) {
  // database_url present but empty, storage bucket and tracking ID set, and every position
  // that maps to nothing filled.
  std::vector<std::optional<std::string>> request = {"key", "app",    "sender", "project", "four",
                                                     "",    "bucket", "seven",  "UA-1",    "nine",
                                                     "ten", "eleven", "twelve", "thirteen"};
  std::string reply = InitializeApp("a", OptionsRecordBytes(request));

  firebase::App* app = apps_->FindApp("a");
  ASSERT_NE(app, nullptr);
  firebase::FirebaseAppOptions expected;
  expected.api_key = "key";
  expected.app_id = "app";
  expected.messaging_sender_id = "sender";
  expected.project_id = "project";
  expected.database_url = "";
  expected.storage_bucket = "bucket";
  expected.tracking_id = "UA-1";
  // Compares the options as a whole, so a word such as "four" or "seven" landing in some field
  // would fail here too.
  EXPECT_TRUE(app->options() == expected);

  // The way back is narrower than the way in: the empty database URL at position 5 returns as
  // null, and the tracking ID "UA-1" at position 8 is not returned at all. The resize fills
  // positions 7 to 13 with nulls.
  std::vector<std::optional<std::string>> sent_back = {
      "key", "app", "sender", "project", std::nullopt, std::nullopt, "bucket"};
  sent_back.resize(14);
  EXPECT_EQ(reply, ToHex(ListBytes({ResponseBytes("a", OptionsRecordBytes(sent_back))})));
}

// A second request under a known name succeeds but ignores its options: the reply, the stored API
// key and the number of apps all stay as the first request left them.
TEST_F(FirebaseCorePluginTest, InitializeAppTwiceDescribesTheFirstApp) {
  std::vector<uint8_t> first = OptionsRecordBytes("key", "app", "sender", "project");
  std::string expected = ToHex(ListBytes({ResponseBytes("a", first)}));
  EXPECT_EQ(InitializeApp("a", first), expected);
  EXPECT_EQ(InitializeApp("a", OptionsRecordBytes("other", "other", "other", "other")), expected);
  EXPECT_EQ(apps_->FindApp("a")->options().api_key, "key");
  EXPECT_EQ(apps_->ListApps().size(), 1u);
}

// A process out of threads: the app's heartbeat worker cannot start one.
void RefuseThread(std::function<void()>) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                          "thread");
}

TEST_F(FirebaseCorePluginTest, InitializeAppWithoutAHeartbeatThreadIsAnsweredAsUsual) {
  firebase::heartbeat::ScopedThreadStarterForTesting refuse(&RefuseThread);
  // Must be in place before the app is created, since the log line is written during that request.
  firebase::LogCapture capture;
  std::vector<uint8_t> options = OptionsRecordBytes("key", "app", "sender", "project");
  EXPECT_EQ(InitializeApp("a", options), ToHex(ListBytes({ResponseBytes("a", options)})));
  ASSERT_NE(apps_->FindApp("a"), nullptr);

  // One line says so, and the record is made all the same, on the thread that created the app.
  const std::string file = heartbeat_base_.utf8() + "/firebase-heartbeat/heartbeats-a";
  // The text of what() differs between standard libraries, so it is taken from an equal exception
  // instead of being spelled out.
  const std::string reason =
      std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread")
          .what();
  // ElementsAre also fixes the number of lines: a second message about the same failure would fail
  // the test.
  EXPECT_THAT(capture.Lines(),
              ElementsAre("ERROR: Unable to start the heartbeat thread for '" + file +
                          "': " + reason + ". Recording on the calling thread instead."));
  // The file can be read without waiting because the fallback records on the calling thread,
  // before the reply is given.
  const std::vector<uint8_t> bytes =
      firebase::heartbeat::ReadFileBytes(std::filesystem::u8path(file));
  firebase::heartbeat::StoredHeartbeats stored;
  ASSERT_TRUE(firebase::heartbeat::HeartbeatStore::Parse(bytes.data(), bytes.size(), stored));
  EXPECT_EQ(stored.last_recorded_date, firebase::heartbeat::DateProviderImpl().GetCurrentDate());
}

// The explicit lengths are essential: "key\0rest" has 8 characters and "name\0rest" has 9. Built
// without a length, the strings would already end at the NUL and the test would show nothing.
TEST_F(FirebaseCorePluginTest, NulCutsNamesAndValuesOnTheirWayIntoTheRuntime) {
  std::vector<uint8_t> options =
      OptionsRecordBytes({std::string("key\0rest", 8), "app", "sender", "project", std::nullopt,
                          std::string("url\0rest", 8), std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  InitializeApp(std::string("name\0rest", 9), options);
  firebase::App* app = apps_->FindApp("name");
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->options().api_key, "key");
  EXPECT_EQ(app->options().database_url, "url");
}

// An empty project ID counts as a missing one. With no file to supply it, creation fails, the
// reply is a three-item error envelope of code, message and null details, and no app is left in
// the registry.
TEST_F(FirebaseCorePluginTest, InitializeAppWithoutUsableOptionsAnswersInvalidOptions) {
  // No configuration file in the working directory to complete the missing project ID from.
  std::string reply = InitializeApp("a", OptionsRecordBytes("key", "app", "sender", ""));
  EXPECT_EQ(reply,
            ToHex(ListBytes({StringValue("invalid-options"),
                             StringValue("App ID, API key, and Project ID must be specified in App "
                                         "options."),
                             FromHex("00")})));
  EXPECT_EQ(apps_->FindApp("a"), nullptr);
}

TEST_F(FirebaseCorePluginTest, InitializeCoreListsAppsWithPluginValues) {
  std::vector<std::string> events;
  // Empty table, no app: [[]]; then an app with empty plugin values.
  EXPECT_EQ(Reply(kInitializeCore, {}), "0c 01 0c 00");
  // The flag is set by the request itself, even when there are no apps to list.
  EXPECT_TRUE(plugin_->core_initialized());
  std::vector<uint8_t> options = OptionsRecordBytes("key", "app", "sender", "project");
  InitializeApp("b", options);
  InitializeApp("__FIRAPP_DEFAULT", options);
  InitializeApp("a", options);
  // The apps were created as b, __FIRAPP_DEFAULT, a, but are listed as a, b, __FIRAPP_DEFAULT.
  // That is neither creation order nor byte order, where '_' (0x5F) would come before 'a' (0x61).
  EXPECT_EQ(Reply(kInitializeCore, {}),
            ToHex(ListBytes({ListBytes({ResponseBytes("a", options), ResponseBytes("b", options),
                                        ResponseBytes("__FIRAPP_DEFAULT", options)})})));

  // A registered plugin's values appear under its name; of two plugins registered under one
  // name only the second is asked.
  RecordingFirebasePlugin replaced("replaced", &events);
  RecordingFirebasePlugin storage("storage", &events);
  table_.Register("plugins.flutter.io/firebase_storage", &replaced);
  table_.Register("plugins.flutter.io/firebase_storage", &storage);
  std::vector<uint8_t> values_of_a =
      Concat({FromHex("0d 01"), StringValue("plugins.flutter.io/firebase_storage"),
              FromHex("0d 01"), StringValue("app"), StringValue("a")});
  // App "a" already exists, so this only describes it again. Its values come from a plugin
  // registered after it was created, which shows that they are gathered for each description and
  // not kept with the app.
  EXPECT_EQ(InitializeApp("a", options),
            ToHex(ListBytes({ResponseBytes("a", options, values_of_a)})));
  EXPECT_THAT(events, ElementsAre("storage values a"));
}

// The first initializeCore only collects values. From the second on, every plugin hears
// OnCoreInitializedAgain before any is asked for values.
TEST_F(FirebaseCorePluginTest, OnlyALaterInitializeCoreTellsPluginsFirst) {
  std::vector<std::string> events;
  RecordingFirebasePlugin first("first", &events);
  RecordingFirebasePlugin second("second", &events);
  table_.Register("first", &first);
  table_.Register("second", &second);
  InitializeApp("a", OptionsRecordBytes("key", "app", "sender", "project"));
  // Creating the app already asked both plugins for values; those two entries would blur what
  // initializeCore does.
  events.clear();

  Reply(kInitializeCore, {});
  // Unordered, so that the test does not depend on the order in which the table hands out its
  // plugins.
  EXPECT_THAT(events, ::testing::UnorderedElementsAre("first values a", "second values a"));

  events.clear();
  // The request body differs from the empty one above and is answered just the same, as this call
  // takes no arguments.
  Reply(kInitializeCore, FromHex("00"));
  // Fatal, because the iterators below step two entries past begin() and need them to exist. The
  // split at two separates the notices from the values.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(events.begin(), events.begin() + 2),
              ::testing::UnorderedElementsAre("first again", "second again"));
  EXPECT_THAT(std::vector<std::string>(events.begin() + 2, events.end()),
              ::testing::UnorderedElementsAre("first values a", "second values a"));
}

// These calls reply with success whether or not the app exists, and leave the registry as it was.
// A deleted app is thus still listed and keeps its name taken.
TEST_F(FirebaseCorePluginTest, SettingsAndDeleteAcknowledgeAndChangeNothing) {
  std::vector<uint8_t> options = OptionsRecordBytes("key", "app", "sender", "project");
  InitializeApp("a", options);
  const std::string success = ToHex(SuccessBytes());
  EXPECT_EQ(Reply(kDataCollection, ListBytes({StringValue("a"), FromHex("02")})), success);
  EXPECT_EQ(Reply(kResourceManagement, ListBytes({StringValue("nobody"), FromHex("01")})), success);
  EXPECT_EQ(Reply(kDataCollection, ListBytes({StringValue("nobody"), FromHex("01")})), success);
  EXPECT_EQ(Reply(kDelete, ListBytes({StringValue("a")})), success);
  EXPECT_EQ(Reply(kDelete, ListBytes({StringValue("nobody")})), success);
  // Still there, with its first options.
  EXPECT_EQ(Reply(kInitializeCore, {}),
            ToHex(ListBytes({ListBytes({ResponseBytes("a", options)})})));
  // Had the delete removed "a", this request would create it anew and the reply would carry "x",
  // "y", "z" and "w".
  EXPECT_EQ(InitializeApp("a", OptionsRecordBytes("x", "y", "z", "w")),
            ToHex(ListBytes({ResponseBytes("a", options)})));
  // Covers every delivery of the test at once, including the replies that were compared only by
  // content.
  EXPECT_THAT(messenger_.DeliveriesNotAnsweredOnce(), IsEmpty());
}

TEST_F(FirebaseCorePluginTest, OptionsFromResource) {
  struct Case {
    const char* name;
    const char* file;  // google-services-desktop.json, or none
    std::vector<uint8_t> reply;
  };
  // The expected record for the first case. The file also has a tracking ID, but position 8 stays
  // null, as it does in the description of an app.
  std::vector<std::optional<std::string>> complete = {
      "KEY", "1:9:android:aa", "9", "p", std::nullopt, "https://p.firebaseio.com", "p.appspot.com"};
  complete.resize(14);
  const Case cases[] = {
      {"accepted file",
       R"({"project_info": {"project_number": "9", "firebase_url": "https://p.firebaseio.com",
                            "project_id": "p", "storage_bucket": "p.appspot.com"},
           "client": [{"client_info": {"mobilesdk_app_id": "1:9:android:aa",
                                       "android_client_info": {"package_name": "com.example"}},
                       "api_key": [{"current_key": "KEY"}],
                       "services": {"analytics_service":
                                    {"analytics_property": {"tracking_id": "UA-1"}}}}]})",
       ListBytes({OptionsRecordBytes(complete)})},
      {"accepted file lacking fields",
       R"({"project_info": {"project_id": "p"},
           "client": [{"client_info": {"android_client_info": {"package_name": "n"}}}]})",
       ListBytes({OptionsRecordBytes("", "", "", "p")})},
      {"no file", nullptr,
       ListBytes({StringValue("options-not-found"),
                  StringValue("Unable to load Firebase app options ([google-services-desktop.json, "
                              "google-services.json] are missing or malformed)"),
                  FromHex("00")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, replacing the fixture's as the working directory, so that a
    // file written for one case cannot answer the next. The "no file" case depends on this.
    firebase::ScopedWorkingDirectory folder;
    if (c.file != nullptr) folder.WriteFile("google-services-desktop.json", c.file);
    // In the second case the absent API key, app ID and sender come back as empty strings, not
    // nulls, and the request still succeeds.
    EXPECT_EQ(Reply(kOptionsFromResource, {}), ToHex(c.reply));
  }
}

// The argument list has a name but no options, so reading the second argument fails while the
// request is being unpacked. The sender still gets one reply, an error envelope, and no app is
// created.
TEST_F(FirebaseCorePluginTest, MalformedRequestsNeverReachThePlugin) {
  EXPECT_EQ(Reply(kInitializeApp, ListBytes({StringValue("a")})),
            ToHex(ErrorEnvelopeBytes("invalid vector subscript")));
  EXPECT_THAT(apps_->ListApps(), IsEmpty());
  EXPECT_FALSE(plugin_->core_initialized());
}

}  // namespace
}  // namespace firebase_core_windows
