#include "firebase_bridge/log/system_logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "firebase_bridge/log/log_assert.h"
#include "firebase_bridge/log/log_capture.h"
#include "firebase_bridge/log/logger.h"

namespace firebase {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SystemLoggerTest, WritesEachLevelAtOrAboveInfoWithItsPrefix) {
  LogCapture capture;
  SystemLogger& log = SystemLogger::Instance();
  // Verbose (0) and debug (1) are below kLogThreshold (2) and return before formatting, so the
  // first captured line is the INFO one.
  log.Log(kLogLevelVerbose, "verbose %d", 0);
  log.Log(kLogLevelDebug, "debug %d", 1);
  log.Log(kLogLevelInfo, "info %d", 2);
  log.Log(kLogLevelWarning, "warning %s", "three");
  log.Log(kLogLevelError, "error %c", '4');
  EXPECT_THAT(capture.Lines(),
              ElementsAre("INFO: info 2", "WARNING: warning three", "ERROR: error 4"));
}

TEST(SystemLoggerTest, CutsTextAt510Characters) {
  struct Case {
    size_t length;
    size_t written;
  };
  // 510 is the last length that fits whole; at 511 one character is dropped. The prefix is added
  // after the cut and does not count toward it.
  for (const Case& c : {Case{509, 509}, Case{510, 510}, Case{511, 510}, Case{2000, 510}}) {
    SCOPED_TRACE(c.length);
    LogCapture capture;
    const std::string text(c.length, 'x');
    SystemLogger::Instance().Log(kLogLevelInfo, "%s", text.c_str());
    EXPECT_THAT(capture.Lines(), ElementsAre("INFO: " + std::string(c.written, 'x')));
  }
}

TEST(SystemLoggerTest, OutsideTextIsNeverAFormat) {
  LogCapture capture;
  // Read as a format, this would fetch arguments that were not passed; as an argument it comes out
  // character for character.
  const char* hostile = "%s%n%x %d";
  SystemLogger::Instance().Log(kLogLevelError, "App %s already created.", hostile);
  EXPECT_THAT(capture.Lines(), ElementsAre("ERROR: App %s%n%x %d already created."));
}

TEST(SystemLoggerTest, OutsideTextCannotBreakOrForgeALine) {
  const struct {
    const char* name;
    std::string outside;
    std::string shown;
  } cases[] = {
      {"line feed", "a\nERROR: forged", "a\\nERROR: forged"},
      {"carriage return and tab", "a\r\tb", "a\\r\\tb"},
      {"other control characters", "\x01\x1b[31m\x7f", "\\x01\\x1B[31m\\x7F"},
      {"next line and separators",
       "a\xc2\x85"
       "b\xe2\x80\xa8"
       "c\xe2\x80\xa9",
       "a\\u0085b\\u2028c\\u2029"},
      {"Cyrillic, other UTF-8 and backslashes stay",
       "\xd0\xa1\xd0\xb5\xd1\x80\xd0\xb8\xd0\xb0\xd0\xbb \xc2\xa0\xe2\x80\xa7 C:\\x\\n",
       "\xd0\xa1\xd0\xb5\xd1\x80\xd0\xb8\xd0\xb0\xd0\xbb \xc2\xa0\xe2\x80\xa7 C:\\x\\n"},
  };
  // In the separator case, E2 80 A8 gives 0x2000 + (0xA8 - 0x80) = 0x2028. The last case holds
  // near misses: C2 A0 is just above the escaped C2 range and E2 80 A7 just below U+2028, so both
  // stay.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    Logger app_logger(SystemLogger::Instance());
    app_logger.Log(kLogLevelError, "App %s already created.", c.outside.c_str());
    EXPECT_THAT(capture.Lines(), ElementsAre("ERROR: App " + c.shown + " already created."));
  }
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(SystemLoggerTest, EscapesCountTowardTheCutAndAreNeverSplit) {
  struct Case {
    std::string text;
    std::string written;
  };
  const std::string x508(508, 'x');
  const std::string x509(509, 'x');
  // Escapes share the 510 characters. After 508 x's the two characters of an escaped line feed end
  // at 510 and fit; after 509 they would need 511 and are left out whole. \x02 takes four, and 508
  // + 4 = 512 is too many. Of 300 line feeds, 255 fill the 510.
  for (const Case& c : {Case{x508 + "\n", x508 + "\\n"}, Case{x509 + "\n", x509},
                        Case{x508 + "\x02", x508}, Case{Repeat("\n", 300), Repeat("\\n", 255)}}) {
    SCOPED_TRACE(c.text.size());
    LogCapture capture;
    SystemLogger::Instance().Log(kLogLevelInfo, "%s", c.text.c_str());
    EXPECT_THAT(capture.Lines(), ElementsAre("INFO: " + c.written));
  }
}

// Another writer of the same stream (the peer's transcript, a plugin) writes whole lines of
// its own while lines are logged: every line of either arrives whole, each writer's in order.
TEST(SystemLoggerTest, LinesStayWholeBesideAnotherWriterOfTheStream) {
  constexpr int kLines = 3000;
  LogCapture capture;
  std::FILE* stream = capture.stream();
  ASSERT_NE(stream, nullptr);
  std::promise<void> go;
  std::shared_future<void> started = go.get_future().share();
  std::thread other([stream, started] {
    started.wait();
    for (int i = 0; i < kLines; ++i) {
      const std::string line = "peer: reply tilborn/test " + std::to_string(i) + "\n";
      std::fputs(line.c_str(), stream);
    }
  });
  go.set_value();
  for (int i = 0; i < kLines; ++i) {
    SystemLogger::Instance().Log(kLogLevelError, "Unable to open '%d' for writing.", i);
  }
  other.join();

  // A line broken by the other writer shows up here, cut where the other's line came in.
  std::vector<std::string> logged;
  std::vector<std::string> written;
  std::vector<std::string> neither;
  for (const std::string& line : capture.Lines()) {
    if (line.compare(0, 7, "ERROR: ") == 0) {
      logged.push_back(line);
    } else if (line.compare(0, 6, "peer: ") == 0) {
      written.push_back(line);
    } else {
      neither.push_back(line);
    }
  }
  EXPECT_THAT(neither, IsEmpty());
  std::vector<std::string> expected_logged;
  std::vector<std::string> expected_written;
  for (int i = 0; i < kLines; ++i) {
    expected_logged.push_back("ERROR: Unable to open '" + std::to_string(i) + "' for writing.");
    expected_written.push_back("peer: reply tilborn/test " + std::to_string(i));
  }
  // Compared whole rather than printed: thousands of lines would bury the broken ones above.
  EXPECT_TRUE(logged == expected_logged);
  EXPECT_TRUE(written == expected_written);
}

TEST(LoggerTest, PassesLinesToTheProcessLogUnderTheSameThreshold) {
  LogCapture capture;
  Logger app_logger(SystemLogger::Instance());
  app_logger.Log(kLogLevelDebug, "hidden");
  app_logger.Log(kLogLevelError, "Unable to open '%s'.", "C:\\x/firebase-heartbeat/h");
  EXPECT_THAT(capture.Lines(), ElementsAre("ERROR: Unable to open 'C:\\x/firebase-heartbeat/h'."));
}

TEST(LoggerTest, NothingBelowInfoReachesTheLog) {
  LogCapture capture;
  SystemLogger::Instance().Log(kLogLevelVerbose, "v");
  SystemLogger::Instance().Log(kLogLevelDebug, "d");
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

// The death tests write the log to standard error so that the child's output can be
// matched; an ASSERT line must be the last thing the process does.
TEST(SystemLoggerDeathTest, AssertLineEndsTheProcessRightAfterItIsWritten) {
  // The closing $ ties the match to the end of the output, so a "still running" line would fail
  // the test.
  EXPECT_DEATH(
      {
        SystemLogger::Instance().SetOutputForTesting(stderr);
        SystemLogger::Instance().Log(kLogLevelAssert, "fatal %d", 7);
        std::fprintf(stderr, "still running\n");
      },
      "ASSERT: fatal 7\n$");
}

TEST(SystemLoggerDeathTest, FailedAssertionWithMessageWritesConditionThenMessage) {
  // ERROR returns and ASSERT aborts, so the condition has to go out first; in the reverse order it
  // would be lost.
  EXPECT_DEATH(
      {
        SystemLogger::Instance().SetOutputForTesting(stderr);
        const bool parse_schema_ok = false;
        FIREBASE_ASSERT_MESSAGE(parse_schema_ok, "Failed to load Firebase resource schema: %s.",
                                "bad");
      },
      "ERROR: parse_schema_ok\nASSERT: Failed to load Firebase resource schema: bad.\n$");
}

TEST(SystemLoggerDeathTest, FailedAssertionWithoutMessageWritesConditionAtAssert) {
  // The macro turns the condition into text, so the line shows the expression and not the value of
  // apps.
  EXPECT_DEATH(
      {
        SystemLogger::Instance().SetOutputForTesting(stderr);
        const int apps = 0;
        FIREBASE_ASSERT(apps == 1);
      },
      "ASSERT: apps == 1\n$");
}

TEST(SystemLoggerTest, PassingAssertionsWriteNothing) {
  LogCapture capture;
  // With a true condition neither macro calls Log, so the message arguments are not evaluated
  // either.
  FIREBASE_ASSERT(1 + 1 == 2);
  FIREBASE_ASSERT_MESSAGE(true, "never %s", "written");
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

}  // namespace
}  // namespace firebase
