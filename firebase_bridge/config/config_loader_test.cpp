#include "firebase_bridge/config/config_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "firebase_bridge/config/config_test_support.h"
#include "firebase_bridge/config/scoped_working_directory.h"
#include "firebase_bridge/log/log_capture.h"

namespace firebase {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Options are written positionally below, in the field order of FirebaseAppOptions:
// package_name, api_key, app_id, database_url, tracking_id, messaging_sender_id,
// storage_bucket, project_id.

constexpr char kComplete[] = R"({
  "project_info": {
    "project_number": "123",
    "firebase_url": "https://p.firebaseio.com",
    "project_id": "p",
    "storage_bucket": "p.appspot.com"
  },
  "client": [{
    "client_info": {
      "mobilesdk_app_id": "1:123:android:aa",
      "android_client_info": {"package_name": "com.example"}
    },
    "oauth_client": [{"client_id": "c", "client_type": 3,
                      "android_info": {"package_name": "com.example", "certificate_hash": "ff"}}],
    "api_key": [{"current_key": "KEY"}],
    "services": {
      "analytics_service": {"status": 2, "analytics_property": {"tracking_id": "UA-1"}},
      "appinvite_service": {"status": 1},
      "ads_service": {"status": 2, "test_banner_ad_unit_id": "b",
                      "test_interstitial_ad_unit_id": "i",
                      "analytics_service": {"analytics_property": {"tracking_id": "UA-ADS"}}}
    }
  }],
  "configuration_version": "1"
})";

const FirebaseAppOptions kCompleteOptions = {
    "com.example", "KEY", "1:123:android:aa", "https://p.firebaseio.com",
    "UA-1",        "123", "p.appspot.com",    "p"};

// The same document wrapped in keys the schema does not declare, at every depth, some of
// them spelled like declared keys of other tables.
constexpr char kCompleteWithUndeclaredKeys[] = R"({
  "ARTIFACT_VERSION": "1",
  "client_info": [],
  "project_info": {
    "name": "Sample", "project_number": "123", "firebase_url": "https://p.firebaseio.com",
    "extra": {"project_id": "wrong", "nested": [[{"deep": [null, true, false, -1.5e3]}]]},
    "project_id": "p", "storage_bucket": "p.appspot.com"
  },
  "client": [{
    "client_info": {
      "client_id": "android:com.example", "client_type": 1, "project_id": "wrong",
      "mobilesdk_app_id": "1:123:android:aa",
      "android_client_info": {"certificate_hash": [], "package_name": "com.example"}
    },
    "api_key": [{"kind": {"current_key": "wrong"}, "current_key": "KEY"}],
    "services": {
      "cloud_messaging_service": {"status": 1, "apns_config": []},
      "google_signin_service": {"status": 2},
      "analytics_service": {"status": 2, "analytics_property": {
          "property_id": "7", "name": "x", "tracking_id": "UA-1"}},
      "appinvite_service": {"status": 1, "other_platform_oauth_client": [
          {"client_id": "i", "client_type": 2, "ios_info": {"bundle_id": "b"}}]}
    }
  }],
  "configuration_version": "1",
  "trailing": {"client": [{"client_info": {}}]}
})";

struct ParseCase {
  const char* name;
  FirebaseAppOptions before;
  const char* text;
  bool accepted;
  FirebaseAppOptions after;
  std::vector<std::string> lines;
};

TEST(ParseConfigTextTest, TakesWhatTheRulesPickAndWarnsAboutEmptyFields) {
  const FirebaseAppOptions kOld = {"old-package",  "old-key",    "old-app",    "old-url",
                                   "old-tracking", "old-sender", "old-bucket", "old-project"};
  const ParseCase cases[] = {
      {"complete document", {}, kComplete, true, kCompleteOptions, {}},
      {"undeclared keys at every depth",
       {},
       kCompleteWithUndeclaredKeys,
       true,
       kCompleteOptions,
       {}},
      {"first client with a package name is chosen, even lacking key and app ID",
       {},
       R"({"project_info": {"project_number": "9", "firebase_url": "u", "project_id": "p",
                            "storage_bucket": "b"},
           "client": [
             {"api_key": [{"current_key": "NO-CLIENT-INFO"}]},
             {"client_info": {"mobilesdk_app_id": "NO-ANDROID-INFO"}},
             {"client_info": {"mobilesdk_app_id": "NO-PACKAGE", "android_client_info": {}}},
             {"client_info": {"android_client_info": {"package_name": "chosen"}},
              "services": {"analytics_service": {"status": 1}}},
             {"client_info": {"mobilesdk_app_id": "LATER",
                              "android_client_info": {"package_name": "later"}},
              "api_key": [{"current_key": "LATER"}]}]})",
       true,
       {"chosen", "", "", "u", "", "9", "b", "p"},
       {kWarnApiKey, kWarnAppId}},
      {"first api_key entry that has current_key",
       {},
       R"({"project_info": {"project_number": "9", "firebase_url": "u", "project_id": "p",
                            "storage_bucket": "b"},
           "client": [{"client_info": {"mobilesdk_app_id": "a",
                                       "android_client_info": {"package_name": "n"}},
                       "api_key": [{}, {"other": "x"}, {"current_key": "THIRD"},
                                   {"current_key": "FOURTH"}]}]})",
       true,
       {"n", "THIRD", "a", "u", "", "9", "b", "p"},
       {}},
      {"empty strings are present values and overwrite",
       kOld,
       R"({"project_info": {"project_number": "", "firebase_url": "", "project_id": "",
                            "storage_bucket": ""},
           "client": [{"client_info": {"mobilesdk_app_id": "",
                                       "android_client_info": {"package_name": ""}},
                       "api_key": [{"current_key": ""}, {"current_key": "SECOND"}]},
                      {"client_info": {"mobilesdk_app_id": "x",
                                       "android_client_info": {"package_name": "later"}}}]})",
       true,
       {"", "", "", "", "old-tracking", "", "", ""},
       {kWarnDatabaseUrl, kWarnStorageBucket, kWarnProjectId, kWarnApiKey, kWarnAppId}},
      {"absent fields keep earlier values, and warnings look at the result",
       {"", "kept-key", "kept-app", "kept-url", "kept-tracking", "", "", ""},
       R"({"project_info": {"project_id": "p"},
           "client": [{"client_info": {"android_client_info": {"package_name": "n"}},
                       "api_key": [{"other": "no key"}]}]})",
       true,
       {"n", "kept-key", "kept-app", "kept-url", "kept-tracking", "", "", "p"},
       {kWarnStorageBucket}},
      {"values pass through unchanged",
       {},
       R"({"project_info": {"project_number": " 0042 ", "firebase_url": "not a url",
                            "project_id": "signin-test--gmp ", "storage_bucket": "\u00e9t\u00e9"},
           "client": [{"client_info": {"mobilesdk_app_id": "\tid\n",
                                       "android_client_info": {"package_name": "Пакет"}},
                       "api_key": [{"current_key": "a\"b\\c/d"}],
                       "services": {"analytics_service": {"analytics_property":
                                                          {"tracking_id": "  "}}}}]})",
       true,
       {"Пакет", "a\"b\\c/d", "\tid\n", "not a url", "  ", " 0042 ", "\xc3\xa9t\xc3\xa9",
        "signin-test--gmp "},
       {}},
      {"project_info without a client list",
       kOld,
       R"({"project_info": {"project_number": "9", "project_id": "p"}})",
       false,
       {"old-package", "old-key", "old-app", "old-url", "old-tracking", "9", "old-bucket", "p"},
       {kNoClient}},
      {"empty client list",
       {},
       R"({"project_info": {"project_id": "p"}, "client": []})",
       false,
       {"", "", "", "", "", "", "", "p"},
       {kNoClient, kWarnDatabaseUrl, kWarnStorageBucket, kWarnApiKey, kWarnAppId}},
      {"no client names a package",
       {},
       R"({"project_info": {"firebase_url": "u"},
           "client": [{"client_info": {"mobilesdk_app_id": "a"},
                       "api_key": [{"current_key": "k"}]}]})",
       false,
       {"", "", "", "u", "", "", "", ""},
       {kNoClient, kWarnStorageBucket, kWarnProjectId, kWarnApiKey, kWarnAppId}},
      {"no project_info: nothing is taken from the client",
       {},
       R"({"client": [{"client_info": {"mobilesdk_app_id": "a",
                                       "android_client_info": {"package_name": "n"}},
                       "api_key": [{"current_key": "k"}]}]})",
       false,
       {},
       {kNoProjectInfo, kWarnDatabaseUrl, kWarnStorageBucket, kWarnProjectId, kWarnApiKey,
        kWarnAppId}},
      {"project_info: null is absent",
       kOld,
       R"({"project_info": null})",
       false,
       kOld,
       {kNoProjectInfo}},
      {"a leading byte-order mark, as Windows editors write it, is skipped",
       {},
       "\xef\xbb\xbf{\"project_info\": {\"project_id\": \"p\", \"firebase_url\": \"u\", "
       "\"storage_bucket\": \"b\"}, \"client\": [{\"client_info\": {\"mobilesdk_app_id\": \"a\", "
       "\"android_client_info\": {\"package_name\": \"n\"}}, \"api_key\": [{\"current_key\": "
       "\"k\"}]}]}",
       true,
       {"n", "k", "a", "u", "", "", "b", "p"},
       {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    FirebaseAppOptions options = c.before;
    EXPECT_EQ(ParseConfigText(c.text, options), c.accepted);
    EXPECT_EQ(options, c.after);
    EXPECT_THAT(capture.Lines(), ElementsAreArray(c.lines));
  }
}

// The parser's text for a string given where an integer is declared, up to the value.
constexpr char kNotAnInteger[] =
    "type mismatch or invalid value, an initializer of non-string field must be trivial ASCII "
    "string: type: int, name: client_type, value: ";

TEST(ParseConfigTextTest, RefusedTextLogsTheParserReasonAndChangesNothing) {
  const FirebaseAppOptions kBefore = {"n", "k", "a", "u", "t", "s", "b", "p"};
  const std::string complete = kComplete;
  const struct {
    std::string text;
    int line;
    int column;
    std::string message;
  } cases[] = {
      {"", 1, 0, "input file is empty"},
      {"  \r\n\t ", 2, 2, "input file is empty"},
      {"// Download your google-services.json file from the console\n", 2, 0,
       "input file is empty"},
      {"/* c */", 1, 7, "input file is empty"},
      // One JSON value that is no object gets the parser's own text for a first token that
      // begins nothing it knows; an object expected deeper keeps the text of what it got.
      {"5", 1, 1, "declaration expected"},
      {"[]", 1, 1, "declaration expected"},
      {"\"x\"", 1, 3, "declaration expected"},
      {"null", 1, 4, "declaration expected"},
      {"-1.5", 1, 4, "declaration expected"},
      {"tables", 1, 6, "declaration expected"},
      {"\xef\xbb\xbf// c\n/* d */ true", 2, 12, "declaration expected"},
      {R"({"project_info": 5})", 1, 18, "expecting: { instead got: integer constant"},
      {R"({"project_info": {"project_id": 1}})", 1, 33,
       "expecting: string constant instead got: integer constant"},
      {R"({"client": {}})", 1, 12, "expecting: [ instead got: {"},
      {R"({"project_info": {}} {})", 1, 22, "expecting: end of file instead got: {"},
      {R"({"project_info": {"firebase_url": "a", "firebase_url": "b"}})", 1, 59,
       "field set more than once: firebase_url"},
      {R"({"project_info": {"project_id": "p")", 1, 35, "expecting: , instead got: end of file"},
      // The parser also reads schema declarations: none may come before or after the one
      // document, and text that only declares types has no document at all.
      {"union x{}", 1, 5, "expecting: { instead got: union"},
      {"enum", 1, 4, "expecting: { instead got: enum"},
      {"native_include \"x\";", 1, 14, "expecting: { instead got: native_include"},
      {"table x { project: string; }", 1, 5, "expecting: { instead got: table"},
      {"include \"x\";\n" + complete, 1, 7, "expecting: { instead got: include"},
      {"table T { Bad: int; }\r\n" + complete, 1, 5, "expecting: { instead got: table"},
      {R"(table x { project_number: string; } root_type x; {"project_number": "p"})", 1, 5,
       "expecting: { instead got: table"},
      {"namespace firebase.fbs;\n" + complete, 1, 9, "expecting: { instead got: namespace"},
      {"attribute \"a\";\n" + complete, 1, 9, "expecting: { instead got: attribute"},
      {complete + "\ntable x {}", 26, 5, "expecting: end of file instead got: table"},
      {complete + "\nroot_type ProjectInfo;", 26, 9,
       "expecting: end of file instead got: root_type"},
      {complete + "\n" + complete, 26, 1, "expecting: end of file instead got: {"},
      // A value the parser quotes shows every control character escaped, a line break too.
      {R"({"client": [{"oauth_client": [{"client_type": "a\rb"}]}]})", 1, 52,
       std::string(kNotAnInteger) + "a\\rb"},
      {R"({"client": [{"oauth_client": [{"client_type": "a\nb\tc"}]}]})", 1, 55,
       std::string(kNotAnInteger) + "a\\nb\\tc"},
      {R"({"client": [{"oauth_client": [{"client_type": "\u0001\u001b[31m\u007f\u0085"}]}]})", 1,
       76, std::string(kNotAnInteger) + "\\x01\\x1B[31m\\x7F\\u0085"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture capture;
    FirebaseAppOptions options = kBefore;
    EXPECT_FALSE(ParseConfigText(c.text.c_str(), options));
    EXPECT_EQ(options, kBefore);
    EXPECT_THAT(capture.Lines(), ElementsAre(ParseErrorLine(c.line, c.column, c.message)));
  }
}

TEST(ParseConfigTextTest, NestingBeyondTheParserDepthIsRefused) {
  const std::string deep = R"({"unknown": )" + std::string(100, '[') + std::string(100, ']') + "}";
  LogCapture capture;
  FirebaseAppOptions options;
  EXPECT_FALSE(ParseConfigText(deep.c_str(), options));
  EXPECT_THAT(capture.Lines(),
              ElementsAre(ParseErrorLine(1, 76, "maximum parsing depth 65 reached")));
}

// Loading from the working directory.
class LoadDefaultOptionsTest : public ::testing::Test {
 protected:
  ScopedWorkingDirectory folder_;
  LogCapture capture_;
};

constexpr char kDesktop[] = "google-services-desktop.json";
constexpr char kPlain[] = "google-services.json";

// A complete document whose project ID is `project_id`, padded with trailing spaces to
// `size` bytes when that is larger.
std::string Document(const std::string& project_id, size_t size = 0) {
  std::string text = R"({"project_info": {"project_id": ")" + project_id +
                     R"(", "firebase_url": "u", "storage_bucket": "b"},
      "client": [{"client_info": {"mobilesdk_app_id": "a",
                                  "android_client_info": {"package_name": "n"}},
                  "api_key": [{"current_key": "k"}]}]})";
  if (text.size() < size) text.append(size - text.size(), ' ');
  return text;
}

TEST_F(LoadDefaultOptionsTest, NoFileIsAnError) {
  FirebaseAppOptions options;
  EXPECT_FALSE(LoadDefaultOptions(options));
  EXPECT_EQ(options, FirebaseAppOptions());
  EXPECT_THAT(capture_.Lines(), ElementsAre(kNoConfigFile));
}

TEST_F(LoadDefaultOptionsTest, AcceptedDesktopFileMeansTheSecondIsNotRead) {
  folder_.WriteFile(kDesktop, Document("desktop"));
  folder_.WriteFile(kPlain, "not json");
  FirebaseAppOptions options;
  EXPECT_TRUE(LoadDefaultOptions(options));
  EXPECT_EQ(options.project_id, "desktop");
  EXPECT_THAT(capture_.Lines(), IsEmpty());

  // Nothing is cached: the next load reads the file again.
  folder_.WriteFile(kDesktop, Document("changed"));
  FirebaseAppOptions again;
  EXPECT_TRUE(LoadDefaultOptions(again));
  EXPECT_EQ(again.project_id, "changed");
}

TEST_F(LoadDefaultOptionsTest, RefusedDesktopFileFallsBackToTheSecond) {
  const struct {
    const char* desktop;
    std::vector<std::string> lines;
  } cases[] = {
      {"{", {ParseErrorLine(1, 1, "expecting: identifier instead got: end of file")}},
      {"", {ParseErrorLine(1, 0, "input file is empty")}},
      {" \n \n", {ParseErrorLine(3, 0, "input file is empty")}},
      {"// nothing yet\n/* or here */", {ParseErrorLine(2, 13, "input file is empty")}},
  };
  folder_.WriteFile(kPlain, Document("plain"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    LogCapture capture;
    folder_.WriteFile(kDesktop, c.desktop);
    FirebaseAppOptions options;
    EXPECT_TRUE(LoadDefaultOptions(options));
    EXPECT_EQ(options.project_id, "plain");
    EXPECT_THAT(capture.Lines(), ElementsAreArray(c.lines));
  }
}

TEST_F(LoadDefaultOptionsTest, ValuesOfARefusedFirstFileStayWhereTheSecondIsSilent) {
  folder_.WriteFile(kDesktop, R"({"project_info": {"firebase_url": "https://first",
      "project_number": "1", "storage_bucket": "first-bucket", "project_id": "first"}})");
  folder_.WriteFile(kPlain, R"({"project_info": {"project_id": "second"},
      "client": [{"client_info": {"mobilesdk_app_id": "a",
                                  "android_client_info": {"package_name": "n"}},
                  "api_key": [{"current_key": "k"}]}]})");
  FirebaseAppOptions options;
  EXPECT_TRUE(LoadDefaultOptions(options));
  EXPECT_EQ(options, (FirebaseAppOptions{"n", "k", "a", "https://first", "", "1", "first-bucket",
                                         "second"}));
  EXPECT_THAT(capture_.Lines(), ElementsAre(kNoClient, kWarnApiKey, kWarnAppId));
}

TEST_F(LoadDefaultOptionsTest, FilesAboveTheSizeLimitAreSkippedSilently) {
  folder_.WriteFile(kPlain, Document("plain"));
  const struct {
    size_t size;
    const char* project_id;
  } cases[] = {{512000, "desktop"}, {512001, "plain"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    LogCapture capture;
    folder_.WriteFile(kDesktop, Document("desktop", c.size));
    ASSERT_EQ(std::filesystem::file_size(kDesktop), c.size);
    FirebaseAppOptions options;
    EXPECT_TRUE(LoadDefaultOptions(options));
    EXPECT_EQ(options.project_id, c.project_id);
    EXPECT_THAT(capture.Lines(), IsEmpty());
  }
}

TEST_F(LoadDefaultOptionsTest, AFolderInPlaceOfTheFirstFileIsSkippedSilently) {
  std::filesystem::create_directory(kDesktop);
  folder_.WriteFile(kPlain, Document("plain"));
  FirebaseAppOptions options;
  EXPECT_TRUE(LoadDefaultOptions(options));
  EXPECT_EQ(options.project_id, "plain");
  EXPECT_THAT(capture_.Lines(), IsEmpty());
}

TEST_F(LoadDefaultOptionsTest, ReadConfigFileTakesUtf8Names) {
  const char kName[] = "\xd0\xba\xd0\xbe\xd0\xbd\xd1\x84\xd0\xb8\xd0\xb3 \xe2\x9c\x93.json";
  folder_.WriteFile(kName, kComplete);
  FirebaseAppOptions options;
  EXPECT_TRUE(ReadConfigFile(kName, options));
  EXPECT_EQ(options, kCompleteOptions);
  EXPECT_FALSE(ReadConfigFile("missing.json", options));
  EXPECT_THAT(capture_.Lines(), IsEmpty());
}

// Loads may run on several threads at once, each with its own document: a parser lent to
// one load must never serve another, or values and error positions would cross over.
TEST(ParseConfigTextTest, LoadsOnSeveralThreadsAtOnceEachGetTheirOwnDocument) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  LogCapture capture;
  std::atomic<int> waiting{kThreads};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string project = "project-" + std::to_string(t);
      const std::string good = Document(project);
      // Refused on line t + 1, so that each thread's error line differs.
      const std::string bad = std::string(t, '\n') + R"({"project_info": {"project_id": 1}})";
      --waiting;
      while (waiting > 0) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        FirebaseAppOptions options;
        if (!ParseConfigText(good.c_str(), options) || options.project_id != project ||
            options.api_key != "k") {
          ++wrong;
        }
        if (ParseConfigText(bad.c_str(), options) || options.project_id != project) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);

  std::vector<std::string> expected;
  for (int t = 0; t < kThreads; ++t) {
    expected.insert(expected.end(), kRounds,
                    ParseErrorLine(t + 1, 33,
                                   "expecting: string constant instead got: integer "
                                   "constant"));
  }
  std::vector<std::string> lines = capture.Lines();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace firebase
