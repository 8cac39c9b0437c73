#include "host/debug_console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// Console calls that record what is asked of them and fail where told to.
struct RecordingConsole {
  bool alloc_succeeds = true;
  bool stdout_reopen_succeeds = true;
  bool stderr_reopen_succeeds = true;
  std::vector<std::string> calls;

  ConsoleCalls Calls() {
    ConsoleCalls console;
    console.alloc_console = [this] {
      calls.push_back("AllocConsole");
      return alloc_succeeds;
    };
    console.reopen = [this](const char* path, const char* mode, FILE* stream) {
      const char* name = stream == stdout ? "stdout" : stream == stderr ? "stderr" : "other";
      calls.push_back(std::string("reopen ") + name + " " + path + " " + mode);
      return stream == stdout ? stdout_reopen_succeeds : stderr_reopen_succeeds;
    };
    console.duplicate_descriptor = [this](int from, int to) {
      calls.push_back("dup2 " + std::to_string(from) + " " + std::to_string(to));
    };
    console.sync_with_stdio = [this] { calls.push_back("sync_with_stdio"); };
    console.resync_engine_output = [this] { calls.push_back("resync"); };
    return console;
  }
};

TEST(AttachDebugConsoleTest, FollowsWhatTheConsoleAllows) {
  const std::string dup_stdout_to_1 = "dup2 " + std::to_string(_fileno(stdout)) + " 1";
  const std::string dup_stdout_to_2 = "dup2 " + std::to_string(_fileno(stdout)) + " 2";
  struct Case {
    const char* name;
    bool alloc, reopen_stdout, reopen_stderr;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no console can be allocated: nothing else happens", false, true, true, {"AllocConsole"}},
      {"both streams reopened",
       true,
       true,
       true,
       {"AllocConsole", "reopen stdout CONOUT$ w", "reopen stderr CONOUT$ w", "sync_with_stdio",
        "resync"}},
      {"standard output cannot be reopened",
       true,
       false,
       true,
       {"AllocConsole", "reopen stdout CONOUT$ w", dup_stdout_to_1, "reopen stderr CONOUT$ w",
        "sync_with_stdio", "resync"}},
      {"standard error follows standard output",
       true,
       true,
       false,
       {"AllocConsole", "reopen stdout CONOUT$ w", "reopen stderr CONOUT$ w", dup_stdout_to_2,
        "sync_with_stdio", "resync"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingConsole console;
    console.alloc_succeeds = c.alloc;
    console.stdout_reopen_succeeds = c.reopen_stdout;
    console.stderr_reopen_succeeds = c.reopen_stderr;
    AttachDebugConsole(console.Calls());
    EXPECT_THAT(console.calls, ElementsAreArray(c.expected));
  }
}

}  // namespace
