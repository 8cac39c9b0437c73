/*
 * Checks app creation, lookup and listing through the results, the captured log lines, the library
 * agent string and the heartbeat files on disk. The fixture gives each test its own folder,
 * library registry and app registry, and points heartbeat storage into that folder. Creation makes
 * the heartbeat file at once but writes the record on a worker, so tests wait for the controller
 * to be idle before they read or remove the file. The last test goes through the free functions
 * and so leaves its app in the process-wide registry.
 */
#include "firebase_bridge/app/app_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/config/config_test_support.h"
#include "firebase_bridge/config/scoped_working_directory.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/date_provider.h"
#include "firebase_bridge/log/log_capture.h"

namespace firebase {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Ends the log in both failing table cases below; kFailedToLoad comes before it only in the case
// where there is no file to load.
constexpr char kMustBeSpecified[] =
    "ERROR: App ID, API key, and Project ID must be specified in App options.";
constexpr char kFailedToLoad[] =
    "ERROR: Failed to load default options when attempting to populate missing fields";
// Compared as a whole in some tests, so the order of the entries counts as well as their values.
constexpr char kCoreAgent[] =
    "fire-cpp/13.9.0 fire-cpp-arch/x86_64 fire-cpp-buildsrc/github_action_built "
    "fire-cpp-os/windows fire-cpp-stl/MD";

// package_name, api_key, app_id, database_url, tracking_id, messaging_sender_id,
// storage_bucket, project_id
const FirebaseAppOptions kComplete = {"", "key", "app", "", "", "", "", "project"};

// A configuration file with every field, none of them equal to what the tests pass in.
constexpr char kFullFile[] = R"({
  "project_info": {"project_number": "file-sender", "firebase_url": "file-url",
                   "project_id": "file-project", "storage_bucket": "file-bucket"},
  "client": [{"client_info": {"mobilesdk_app_id": "file-app",
                              "android_client_info": {"package_name": "file.package"}},
              "api_key": [{"current_key": "file-key"}],
              "services": {"analytics_service": {"analytics_property":
                                                 {"tracking_id": "file-tracking"}}}}]})";

// A file that cannot be opened reads as an empty string, so a HasSubstr check on it fails like one
// on wrong content.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test works in an empty folder, keeps heartbeat files in a folder of its own and
// starts from empty registries.
class AppRegistryTest : public ::testing::Test {
 protected:
  // Static, with the folder passed in, because it runs as the initializer of app_data_ while the
  // fixture is still being built.
  static std::string MakeAppDataFolder(const ScopedWorkingDirectory& folder) {
    const std::filesystem::path path = folder.path() / "local-app-data";
    std::filesystem::create_directory(path);
    return path.u8string();
  }

  // app_data_ holds UTF-8; u8path converts it properly on Windows, where a plain narrow string
  // would be taken as the ANSI code page.
  std::filesystem::path HeartbeatFile(const std::string& file_name) const {
    return std::filesystem::u8path(app_data_ + "/firebase-heartbeat/" + file_name);
  }

  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    for (const App* app : registry_.ListApps()) names.push_back(app->name());
    return names;
  }

  // The order of these members matters: the folder must exist before app_data_ is made inside it,
  // and the override must be in place before an app creates its heartbeat file.
  ScopedWorkingDirectory folder_;
  const std::string app_data_ = MakeAppDataFolder(folder_);
  heartbeat::ScopedAppDataBaseOverride app_data_override_{app_data_};
  LibraryRegistry libraries_;
  // Destroyed before everything above: its apps' heartbeat workers finish first.
  AppRegistry registry_{libraries_};
};

TEST_F(AppRegistryTest, CompleteOptionsCreateTheAppWithoutReadingAFile) {
  // Read, this file would write a parser error.
  folder_.WriteFile("google-services-desktop.json", "{");
  LogCapture capture;

  App* app = registry_.CreateApp(kComplete, "main.beta:2");

  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->name(), "main.beta:2");
  EXPECT_EQ(app->options(), kComplete);
  EXPECT_EQ(registry_.FindApp("main.beta:2"), app);
  EXPECT_EQ(libraries_.GetAgentString(), kCoreAgent);
  // CreateApp writes debug lines on this path too, so an empty capture relies on debug output
  // being filtered out.
  EXPECT_THAT(capture.Lines(), IsEmpty());

  // The heartbeat key is "." and the name; the file exists once the app does, and the
  // record lands in it on the controller's worker.
  ASSERT_NE(app->heartbeat_controller(), nullptr);
  // The key ".main.beta:2" loses its dots and its colon in the file name, which leaves
  // "mainbeta2".
  const std::filesystem::path file = HeartbeatFile("heartbeats-mainbeta2");
  EXPECT_TRUE(std::filesystem::exists(file));
  app->heartbeat_controller()->WaitUntilIdleForTesting();
  EXPECT_THAT(ReadAll(file), HasSubstr(heartbeat::DateProviderImpl().GetCurrentDate()));
  // Keyed by the agent string of the registry's own library registry.
  EXPECT_THAT(ReadAll(file), HasSubstr(kCoreAgent));
}

TEST_F(AppRegistryTest, ExistingNameReturnsTheFirstAppUnchanged) {
  App* first = registry_.CreateApp(kComplete, "dup");
  ASSERT_NE(first, nullptr);
  heartbeat::HeartbeatController* controller = first->heartbeat_controller();
  // The first record must be finished before the file is removed, or the worker could still be
  // using it. Once it is gone, a second controller would show itself by creating the file again.
  controller->WaitUntilIdleForTesting();
  const std::filesystem::path file = HeartbeatFile("heartbeats-dup");
  std::filesystem::remove(file);

  // Options that would need the (missing) configuration file if they were looked at.
  LogCapture capture;
  App* second = registry_.CreateApp({"", "", "other-app", "", "", "", "", ""}, "dup");

  EXPECT_EQ(second, first);
  EXPECT_EQ(first->options(), kComplete);
  EXPECT_EQ(first->heartbeat_controller(), controller);
  EXPECT_FALSE(std::filesystem::exists(file)) << "a second heartbeat controller was made";
  EXPECT_THAT(capture.Lines(),
              ElementsAre("ERROR: App dup already created, options will not be applied."));
}

// In the second case the file supplies file-key, file-app and file-project, while url, tracking,
// sender and bucket stay as given. The package name stays empty although the file has
// file.package, since it is not one of the required identifiers.
TEST_F(AppRegistryTest, MissingIdentifiersAndOnlyThoseComeFromTheFile) {
  const struct {
    const char* name;
    const char* file;
    FirebaseAppOptions given;
    // Empty when creation must fail; the name must then stay unregistered.
    std::optional<FirebaseAppOptions> created;
    std::vector<std::string> lines;
  } cases[] = {
      {"only the project ID missing",
       kFullFile,
       {"", "key", "app", "", "", "", "", ""},
       FirebaseAppOptions{"", "key", "app", "", "", "", "", "file-project"},
       {}},
      {"all three missing",
       kFullFile,
       {"", "", "", "url", "tracking", "sender", "bucket", ""},
       FirebaseAppOptions{"", "file-key", "file-app", "url", "tracking", "sender", "bucket",
                          "file-project"},
       {}},
      {"API key missing in the options and in the accepted file",
       R"({"project_info": {"project_id": "p", "firebase_url": "u", "storage_bucket": "b"},
           "client": [{"client_info": {"mobilesdk_app_id": "a",
                                       "android_client_info": {"package_name": "n"}}}]})",
       {"", "", "app", "", "", "", "", "project"},
       std::nullopt,
       {kWarnApiKey, kMustBeSpecified}},
      {"no configuration file",
       nullptr,
       {"", "key", "", "", "", "", "", "project"},
       std::nullopt,
       {kNoConfigFile, kFailedToLoad, kMustBeSpecified}},
  };
  int counter = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away the previous case's file, which would otherwise feed the case that needs none. In
    // the first round there is nothing to remove, which is not an error.
    std::filesystem::remove("google-services.json");
    if (c.file != nullptr) folder_.WriteFile("google-services.json", c.file);
    // A fresh name for each case, app1 to app4, because a name already in the registry would
    // return the earlier app and skip completion.
    const std::string name = "app" + std::to_string(++counter);
    LogCapture capture;

    App* app = registry_.CreateApp(c.given, name);

    if (c.created) {
      ASSERT_NE(app, nullptr);
      EXPECT_EQ(app->options(), *c.created);
    } else {
      EXPECT_EQ(app, nullptr);
      EXPECT_EQ(registry_.FindApp(name), nullptr);
    }
    EXPECT_THAT(capture.Lines(), ElementsAreArray(c.lines));
  }
}

TEST_F(AppRegistryTest, FailedCreationLeavesNoTrace) {
  // With empty options and no file, completion fails, and CreateApp returns before it registers
  // libraries, inserts the app or makes a controller.
  EXPECT_EQ(registry_.CreateApp({}, "later"), nullptr);

  EXPECT_EQ(registry_.FindApp("later"), nullptr);
  EXPECT_THAT(registry_.ListApps(), IsEmpty());
  EXPECT_EQ(libraries_.GetAgentString(), "") << "core libraries registered for no app";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(app_data_ + "/firebase-heartbeat")))
      << "a heartbeat controller was made";

  // The failure must not use up the name: the same name with complete options now gives an app.
  App* app = registry_.CreateApp(kComplete, "later");
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(registry_.FindApp("later"), app);
}

TEST_F(AppRegistryTest, ListsByteWiseAndCaseSensitiveWithTheDefaultAppLast) {
  EXPECT_THAT(registry_.ListApps(), IsEmpty());
  for (const char* name : {"b", "__FIRAPP_DEFAULT", "a", "app", "App", "ab", "\xc3\xa9"}) {
    ASSERT_NE(registry_.CreateApp(kComplete, name), nullptr) << name;
  }

  // Names compare as unsigned bytes: "App" (0x41) comes before "a" (0x61), "ab" before "app", and
  // 0xc3 after all ASCII. By its first byte, 0x5f, the default app would stand between "App" and
  // "a", so its last place shows that it is handled apart.
  EXPECT_THAT(ListedNames(),
              ElementsAre("App", "a", "ab", "app", "b", "\xc3\xa9", "__FIRAPP_DEFAULT"));
  EXPECT_NE(registry_.FindApp("App"), registry_.FindApp("app"));
  EXPECT_EQ(registry_.FindApp("APP"), nullptr);
  EXPECT_EQ(registry_.FindApp("__firapp_default"), nullptr);
  // No wait is needed, as the file is made before CreateApp returns. Underscores and case survive
  // in the file name, unlike dots and colons.
  EXPECT_TRUE(std::filesystem::exists(HeartbeatFile("heartbeats-__FIRAPP_DEFAULT")));
}

TEST_F(AppRegistryTest, CoreLibrariesAreRegisteredOnceForManyApps) {
  libraries_.RegisterLibrary("flutter-fire-core", "4.13.0");
  LogCapture capture;
  for (const char* name : {"one", "two", "three"}) {
    ASSERT_NE(registry_.CreateApp(kComplete, name), nullptr) << name;
  }
  // flutter-fire-core was registered first but comes last, so the order is not that of
  // registration. Three creations still leave one entry for each core library.
  EXPECT_EQ(libraries_.GetAgentString(), std::string(kCoreAgent) + " flutter-fire-core/4.13.0");
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

TEST_F(AppRegistryTest, FreeFunctionsShareTheProcessWideRegistry) {
  // The process-wide registry outlives this test; the name is used by no other test.
  const std::string name = "process-wide \xe2\x9c\x93";
  App* app = CreateApp(kComplete, name);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(FindApp(name), app);
  // Empty options do no harm here, because the name is looked up before any completion is tried.
  EXPECT_EQ(CreateApp({}, name), app);
  // Contains rather than an exact list, since the whole process shares this registry.
  EXPECT_THAT(ListApps(), ::testing::Contains(app));
  EXPECT_EQ(registry_.FindApp(name), nullptr);
  // The app lives on after this test, but the override and its folder do not, so the record must
  // be finished before the fixture is torn down.
  app->heartbeat_controller()->WaitUntilIdleForTesting();
}

}  // namespace
}  // namespace firebase
