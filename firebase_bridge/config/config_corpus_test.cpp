// The configuration files that real projects published, read where they lie: what the
// loader takes from each, or the line it refuses it with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firebase_bridge/config/config_loader.h"
#include "firebase_bridge/config/config_test_support.h"
#include "firebase_bridge/log/log_capture.h"

namespace firebase {
namespace {

using ::testing::ElementsAreArray;

struct RealFile {
  const char* name;
  bool accepted;
  // package_name, api_key, app_id, database_url, tracking_id, messaging_sender_id,
  // storage_bucket, project_id
  FirebaseAppOptions options;
  std::vector<std::string> lines;
};

TEST(RealConfigFilesTest, EachIsTakenOrRefusedWithItsLine) {
  const RealFile files[] = {
      {"01.json",
       false,
       {"", "", "", "", "", "632130204845", "", "confident-baton-91417"},
       {kNoClient, kWarnDatabaseUrl, kWarnStorageBucket, kWarnApiKey, kWarnAppId}},
      {"02.json",
       true,
       {"com.google.samples.quickstart.admobexample", "", "", "", "", "", "", ""},
       {kWarnDatabaseUrl, kWarnStorageBucket, kWarnProjectId, kWarnApiKey, kWarnAppId}},
      {"03.json",
       true,
       {"com.google.example.signinquickstart", "", "", "", "UT-12345678-1", "116279033454", "",
        "signin-test--gmp "},
       {kWarnDatabaseUrl, kWarnStorageBucket, kWarnApiKey, kWarnAppId}},
      {"04.json",
       true,
       {"com.google.samples.quickstart.canonical", "THIS IS PRIVATE",
        "1:558666181231:android:ace62cb2b3bd45e4a3fb9a",
        "https://pivotal-nebula-281103.firebaseio.com", "", "558666181231",
        "pivotal-nebula-281103.appspot.com", "pivotal-nebula-281103"},
       {}},
      {"05.json",
       true,
       {"com.zulip.android.dev", "", "1:659545034376:android:cca646dc1688a132", "", "",
        "659545034376", "", "zulip-dev-1280"},
       {kWarnDatabaseUrl, kWarnStorageBucket, kWarnApiKey}},
      {"06.json",
       true,
       {"com.iotfinity.blinkingled", "", "", "", "", "549769672262", "", "blinkingled-9cd98"},
       {kWarnDatabaseUrl, kWarnStorageBucket, kWarnApiKey, kWarnAppId}},
      {"07.json",
       true,
       {"org.odk.collect.android", "AIzaSyDzdzuFvfI_BgaMAbIOBpfrVG3AIwhGIP8",
        "1:322300403941:android:5e1d7c3c296329e8", "", "UA-91951913-1", "322300403941", "",
        "api-project-322300403941"},
       {kWarnDatabaseUrl, kWarnStorageBucket}},
      {"08.json",
       true,
       {"org.wikipedia", "AIzaSyC7m9NhFXHiUPryquw7PecqFO0d9YPrVNE",
        "1:296120793014:android:34d2ba8d355ca9259a7317",
        "https://pushnotifications-73c5e.firebaseio.com", "", "296120793014",
        "pushnotifications-73c5e.appspot.com", "pushnotifications-73c5e"},
       {}},
      {"09.json",
       true,
       {"com.mattermost.react.native", "AIzaSyCkZkU2ECVg-mmdCG5OoHHQXtKiENuvWPE",
        "1:184930218130:android:a0e553d1a1f043b5",
        "https://api-7231322553409637977-752355.firebaseio.com", "", "184930218130",
        "api-7231322553409637977-752355.appspot.com", "api-7231322553409637977-752355"},
       {}},
      {"10.json",
       true,
       {"com.wau.chat", "AIzaSyDb_vFAtU-7ulQGeQu9mJAxTTpIwEV77Fw",
        "1:87242000984:android:c85e2a3702a47f77", "https://wau-chat.firebaseio.com", "",
        "87242000984", "wau-chat.appspot.com", "wau-chat"},
       {}},
      {"11.json",
       true,
       {"chat.rocket.android", "AIzaSyAWwowhAfACHBw3YxmDOXY3QyakgjhJLqc",
        "1:115198584049:android:a79216ae48935d2c9ab550",
        "https://rocketchat-reactnative-test.firebaseio.com", "", "115198584049",
        "rocketchat-reactnative-test.appspot.com", "rocketchat-reactnative-test"},
       {}},
      {"12.json",
       true,
       {"com.google.samples.apps.adssched", "AIzaSyAPmIJsY-WepEQk2fGKPMEyL-sTv9Lne84",
        "1:894444600101:android:eba55c07d75f00e5", "https://adssched.firebaseio.com", "",
        "894444600101", "adssched.appspot.com", "adssched"},
       {}},
      {"13.json", false, {}, {ParseErrorLine(2, 0, "input file is empty")}},
      {"14.json",
       true,
       {"com.fastaccess.github", "000000000000000000000000000000000000000",
        "1:999999999999:android:0000000000000000",
        "https://this-is-a-sample-do-not-use.firebaseio.com", "", "999999999999",
        "this-is-a-sample-do-not-use.storage.firebase.com", "this-is-a-sample"},
       {}},
      {"15.json",
       true,
       {"com.t_systems.android.webdav.beta", "", "", "", "", "", "", ""},
       {kWarnDatabaseUrl, kWarnStorageBucket, kWarnProjectId, kWarnApiKey, kWarnAppId}},
      {"16.json",
       true,
       {"com.zembo.app", "AIzaSyCNGf3ce3g4mDgT7qwujjzndcffQOM-8II",
        "1:1003190169676:android:7f9aa9b5d4bc193c6304e9", "", "", "1003190169676",
        "zembo-dabc0.firebasestorage.app", "zembo-dabc0"},
       {kWarnDatabaseUrl}},
      {"17.json",
       true,
       {"com.tcatuw.goinfo", "AIzaSyCeBf3fU2SqVkoycUE-AHounPlkmoWqlCU",
        "1:370130474707:android:e6d008697d8905a8fba626", "", "", "370130474707",
        "goinfogame.firebasestorage.app", "goinfogame"},
       {kWarnDatabaseUrl}},
      {"18.json",
       true,
       {"com.example.firegooglelogin", "AIzaSyAITpMj83o59t6sMzOikmCbel_CkVPha3w",
        "1:56481918122:android:99899392c03661e0a774d3", "https://firelogin-fbe4f.firebaseio.com",
        "", "56481918122", "firelogin-fbe4f.appspot.com", "firelogin-fbe4f"},
       {}},
      {"19.json",
       true,
       {"com.bignerdranch.beatbox", "AIzaSyDnaMkdscWut-WzVgstRhwnQhUCPSSxpxM",
        "1:165188901610:android:6b637a885de406a1", "https://sefatullah-f7c8f.firebaseio.com", "",
        "165188901610", "sefatullah-f7c8f.appspot.com", "sefatullah-f7c8f"},
       {}},
  };
  for (const RealFile& file : files) {
    SCOPED_TRACE(file.name);
    const std::string path = std::string(TILBORN_REAL_CONFIGS_DIR) + "/" + file.name;
    LogCapture capture;
    FirebaseAppOptions options;
    EXPECT_EQ(ReadConfigFile(path.c_str(), options), file.accepted);
    EXPECT_EQ(options, file.options);
    EXPECT_THAT(capture.Lines(), ElementsAreArray(file.lines));
  }
}

}  // namespace
}  // namespace firebase
