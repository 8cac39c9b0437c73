// The two exported entry points over the stand-in embedding: registration through the
// process-wide registrar manager, and the Dart side's requests answered by the registered
// plugin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "embedding/flutter_windows_testing.h"
#include "embedding/test_bundle.h"
#include "embedding/test_loop.h"
#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/channel/firebase_app_host_api.h"
#include "firebase_bridge/channel/firebase_core_host_api.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "firebase_bridge/plugin/firebase_core_plugin_c_api.h"
#include "firebase_bridge/plugin/firebase_plugin_table.h"
#include "flutter/engine_project.h"
#include "flutter/flutter_engine.h"
#include "flutter/flutter_view_controller.h"

namespace firebase_core_windows {
namespace {

using ::testing::HasSubstr;

// The engine logs a registrar under this name, so the "registrar" and "registrar-ended" lines
// expected below repeat it.
constexpr char kRegistrarName[] = "FirebaseCorePluginCApi";

using ::embedding::PumpUntil;

std::string EventLog() { return embedding::EventLogText(); }

class RegisterWithRegistrarTest : public ::testing::Test {
 protected:
  // The tests compare the embedding's event log as a whole, so it is cleared before each one;
  // lines left by an earlier engine would fail them.
  void SetUp() override { FlutterDesktopTestingReset(); }

  // Declared before the override, which takes its path. Members end in reverse order, so the
  // override is gone before the folder is.
  firebase::heartbeat::TempFolder heartbeat_base_;
  firebase::heartbeat::ScopedAppDataBaseOverride heartbeat_override_{heartbeat_base_.utf8()};
};

TEST_F(RegisterWithRegistrarTest, InstallsTheSixChannelsUntilTheEngineEnds) {
  embedding::TestBundle bundle("");
  {
    flutter::FlutterEngine engine(flutter::EngineProject(bundle.data_folder()));
    ASSERT_NE(engine.engine(), nullptr);
    FirebaseCorePluginCApiRegisterWithRegistrar(engine.GetRegistrarForPlugin(kRegistrarName));
    // One exact string, so the order counts as well as the set: the registrar line, the three core
    // channels, then the three app channels.
    EXPECT_EQ(EventLog(), std::string("registrar FirebaseCorePluginCApi\n") + "handler " +
                              FirebaseCoreHostApi::kInitializeAppChannel + "\nhandler " +
                              FirebaseCoreHostApi::kInitializeCoreChannel + "\nhandler " +
                              FirebaseCoreHostApi::kOptionsFromResourceChannel + "\nhandler " +
                              FirebaseAppHostApi::kSetAutomaticDataCollectionEnabledChannel +
                              "\nhandler " +
                              FirebaseAppHostApi::kSetAutomaticResourceManagementEnabledChannel +
                              "\nhandler " + FirebaseAppHostApi::kDeleteChannel + "\n");
    // The library registry is process-wide and may hold other entries, hence a substring rather
    // than the whole agent string.
    EXPECT_THAT(firebase::LibraryRegistry::Instance().GetAgentString(),
                HasSubstr("flutter-fire-core/4.13.0"));
    // Clears the registration lines while the engine is still alive, so that the log read after
    // the scope holds teardown alone: the registrar ends before its engine.
    FlutterDesktopTestingReset();
  }
  EXPECT_EQ(EventLog(), "registrar-ended FirebaseCorePluginCApi\nengine-ended\n");
}

TEST_F(RegisterWithRegistrarTest, NullRegistrarRegistersNothing) {
  FirebaseCorePluginCApiRegisterWithRegistrar(nullptr);
  EXPECT_EQ(EventLog(), "");
}

TEST_F(RegisterWithRegistrarTest, TheDartSideIsAnswered) {
  // The peer waits for each reply before its next step, so its message on "test/done"
  // arrives once the Firebase requests are answered.
  const std::string script =
      std::string("send ") + FirebaseCoreHostApi::kInitializeCoreChannel + " -\n" + "send " +
      FirebaseAppHostApi::kDeleteChannel + " hex:0c020701610301000000\n" + "send " +
      FirebaseAppHostApi::kDeleteChannel + " hex:0c00\n" + "send test/done -\n";
  embedding::TestBundle bundle(script);
  ::testing::internal::CaptureStdout();
  // Declared outside the controller's scope because the message handler captures it by reference
  // and lives as long as the engine does.
  bool done = false;
  {
    flutter::FlutterViewController controller(200, 100,
                                              flutter::EngineProject(bundle.data_folder()));
    ASSERT_NE(controller.view(), nullptr);
    FirebaseCorePluginCApiRegisterWithRegistrar(
        controller.engine()->GetRegistrarForPlugin(kRegistrarName));
    // Set before the loop is pumped, like the plugin's own handlers, so the script's last step
    // finds a receiver. Its arrival is what ends PumpUntil.
    controller.engine()->messenger()->SetMessageHandler(
        "test/done", [&](const uint8_t*, size_t, flutter::BinaryReply reply) {
          done = true;
          reply(nullptr, 0);
        });
    EXPECT_TRUE(PumpUntil([&] { return done; }));
  }
  const std::string transcript = ::testing::internal::GetCapturedStdout();
  // The list of apps inside the reply list is empty, since nothing in the script creates an app.
  EXPECT_THAT(transcript, HasSubstr(std::string("peer: reply ") +
                                    FirebaseCoreHostApi::kInitializeCoreChannel + " 0c010c00\n"));
  // The first delete request gets the success envelope, a list holding just null, although no app
  // "a" was ever created. The second sends an empty argument list and gets the error envelope
  // checked next.
  EXPECT_THAT(transcript, HasSubstr(std::string("peer: reply ") +
                                    FirebaseAppHostApi::kDeleteChannel + " 0c0100\n"));
  // ["invalid vector subscript", "Error", null]
  EXPECT_THAT(transcript,
              HasSubstr(std::string("peer: reply ") + FirebaseAppHostApi::kDeleteChannel +
                        " 0c030718696e76616c696420766563746f7220737562736372697074"
                        "07054572726f7200\n"));
}

// A plugin of another module, reaching the table through the export.
class ValuesPlugin : public FlutterFirebasePlugin {
 public:
  flutter::EncodableMap PluginValuesForApp(const firebase::App&) override { return {}; }
  void OnCoreInitializedAgain() override {}
};

TEST(RegisterFlutterFirebasePluginTest, StoresOrReplacesUnderTheName) {
  // Static because the process-wide table keeps the raw pointers after this test returns; a local
  // plugin would leave it pointing at a dead object.
  static ValuesPlugin first;
  static ValuesPlugin second;
  RegisterFlutterFirebasePlugin("plugins.flutter.io/test", &first);
  RegisterFlutterFirebasePlugin("plugins.flutter.io/test", &second);
  // Comparing addresses shows which registration won: both used the same key, and the later one
  // took the place of the first.
  EXPECT_EQ(FirebasePluginTable::Instance().plugins().at("plugins.flutter.io/test"), &second);
}

}  // namespace
}  // namespace firebase_core_windows
