#include "host/debug_console.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "embedding/child_process.h"
#include "embedding/test_bundle.h"

namespace {

using ::testing::ElementsAreArray;

// Console calls that record what is asked of them and fail where told to. Copies of
// descriptor N are numbered 10 + N, or are refused when the descriptors are not open.
struct RecordingConsole {
  bool alloc_succeeds = true;
  bool stdout_reopen_succeeds = true;
  bool stderr_reopen_succeeds = true;
  bool output_open = true;  // descriptor 1
  bool error_open = true;   // descriptor 2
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
    console.copy_descriptor = [this](int descriptor) {
      calls.push_back("dup " + std::to_string(descriptor));
      return (descriptor == 1 ? output_open : error_open) ? 10 + descriptor : -1;
    };
    console.reattach_stream = [this](FILE* stream, int from, int descriptor) {
      const char* name = stream == stdout ? "stdout" : stream == stderr ? "stderr" : "other";
      calls.push_back(std::string("reattach ") + name + " " + std::to_string(from) + " " +
                      std::to_string(descriptor));
    };
    console.close_descriptor = [this](int descriptor) {
      calls.push_back("close " + std::to_string(descriptor));
    };
    console.sync_with_stdio = [this] { calls.push_back("sync_with_stdio"); };
    console.resync_engine_output = [this] { calls.push_back("resync"); };
    return console;
  }
};

TEST(AttachDebugConsoleTest, FollowsWhatTheConsoleAllows) {
  const std::string stderr_follows_stdout =
      "reattach stderr " + std::to_string(_fileno(stdout)) + " 2";
  struct Case {
    const char* name;
    bool alloc, reopen_stdout, reopen_stderr, output_open, error_open;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no console can be allocated: nothing else happens",
       false,
       true,
       true,
       true,
       true,
       {"AllocConsole"}},
      {"both streams reopened",
       true,
       true,
       true,
       true,
       true,
       {"AllocConsole", "dup 1", "dup 2", "reopen stdout CONOUT$ w", "reopen stderr CONOUT$ w",
        "sync_with_stdio", "resync", "close 12", "close 11"}},
      {"standard output cannot be reopened: it keeps its descriptor",
       true,
       false,
       true,
       true,
       true,
       {"AllocConsole", "dup 1", "dup 2", "reopen stdout CONOUT$ w", "reattach stdout 11 1",
        "reopen stderr CONOUT$ w", "sync_with_stdio", "resync", "close 12", "close 11"}},
      {"standard error follows standard output onto the console",
       true,
       true,
       false,
       true,
       true,
       {"AllocConsole", "dup 1", "dup 2", "reopen stdout CONOUT$ w", "reopen stderr CONOUT$ w",
        stderr_follows_stdout, "sync_with_stdio", "resync", "close 12", "close 11"}},
      {"neither stream can be reopened: standard error follows standard output where it went",
       true,
       false,
       false,
       true,
       true,
       {"AllocConsole", "dup 1", "dup 2", "reopen stdout CONOUT$ w", "reattach stdout 11 1",
        "reopen stderr CONOUT$ w", stderr_follows_stdout, "sync_with_stdio", "resync", "close 12",
        "close 11"}},
      {"no standard output to follow: standard error keeps where it went",
       true,
       false,
       false,
       false,
       true,
       {"AllocConsole", "dup 1", "dup 2", "reopen stdout CONOUT$ w", "reopen stderr CONOUT$ w",
        "reattach stderr 12 2", "sync_with_stdio", "resync", "close 12"}},
      {"no standard descriptors to keep: nothing is copied back",
       true,
       false,
       false,
       false,
       false,
       {"AllocConsole", "dup 1", "dup 2", "reopen stdout CONOUT$ w", "reopen stderr CONOUT$ w",
        "sync_with_stdio", "resync"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingConsole console;
    console.alloc_succeeds = c.alloc;
    console.stdout_reopen_succeeds = c.reopen_stdout;
    console.stderr_reopen_succeeds = c.reopen_stderr;
    console.output_open = c.output_open;
    console.error_open = c.error_open;
    AttachDebugConsole(console.Calls());
    EXPECT_THAT(console.calls, ElementsAreArray(c.expected));
  }
}

// Reads the whole file `path`.
std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps line endings as they were written. A file that cannot be opened reads as an
  // empty string, which the last test needs for a console file that was never created.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AttachDebugConsoleTest, StreamsThatCannotBeReopenedWriteWhereStandardOutputWent) {
  // Descriptors 1 and 2 point at files of the test for a while; the real descriptor calls
  // run, and each reopen fails the way a failed freopen_s does, after closing the stream's
  // descriptor.
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::filesystem::path out_path = folder / "tilborn-console-out.txt";
  const std::filesystem::path err_path = folder / "tilborn-console-err.txt";
  const int flags = _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY;
  int out_file = -1;
  int err_file = -1;
  _wsopen_s(&out_file, out_path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  _wsopen_s(&err_file, err_path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  ASSERT_GE(out_file, 0);
  ASSERT_GE(err_file, 0);
  std::fflush(stdout);
  std::fflush(stderr);
  const int test_out = _dup(1);
  const int test_err = _dup(2);
  _dup2(out_file, 1);
  _dup2(err_file, 2);

  ConsoleCalls calls = ConsoleCalls::System();
  calls.alloc_console = [] { return true; };
  calls.reopen = [](const char*, const char*, FILE* stream) {
    _close(_fileno(stream));
    return false;
  };
  calls.resync_engine_output = [] {};
  AttachDebugConsole(calls);
  const int out_written = _write(1, "out", 3);
  const int err_written = _write(2, "err", 3);

  _dup2(test_out, 1);
  _dup2(test_err, 2);
  for (const int descriptor : {test_out, test_err, out_file, err_file}) _close(descriptor);
  EXPECT_EQ(out_written, 3);
  EXPECT_EQ(err_written, 3);
  EXPECT_EQ(ReadFile(out_path), "outerr");
  EXPECT_EQ(ReadFile(err_path), "");
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
}

TEST(AttachDebugConsoleTest, EveryKindOfOutputArrivesAfterAFailedReopen) {
  // debug_console_probe plays the console with a file per stream and fails the reopens it is
  // told to with the C runtime's own freopen_s, which leaves the stream closed; then it writes
  // with printf, fwrite, the C++ streams, the process log and the bare descriptors. What
  // arrives is read here, in the pipes the probe was started with and in the console files.
  using Lines = std::vector<std::string>;
  const Lines out = {"printf out", "fwrite out", "cout out", "INFO: log out", "write out"};
  const Lines err = {"fprintf err", "fwrite err", "cerr err", "write err"};
  Lines out_then_err = out;
  out_then_err.insert(out_then_err.end(), err.begin(), err.end());
  struct Case {
    const char* name;
    bool out_reopens, err_reopens;
    Lines out_pipe, err_pipe, out_console, err_console;
  };
  const std::vector<Case> cases = {
      {"neither stream reopens: standard error follows standard output into its pipe",
       false,
       false,
       out_then_err,
       {},
       {},
       {}},
      {"standard output alone fails: it still reaches its pipe", false, true, out, {}, {}, err},
      {"standard error alone fails: it follows standard output onto the console",
       true,
       false,
       {},
       {},
       out_then_err,
       {}},
      {"both reopen", true, true, {}, {}, out, err},
  };
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::filesystem::path out_console = folder / "tilborn-console-probe-out.txt";
  const std::filesystem::path err_console = folder / "tilborn-console-probe-err.txt";
  const std::wstring executables = embedding::ExecutableFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(out_console);
    std::filesystem::remove(err_console);
    const embedding::ChildResult result =
        embedding::RunChild(executables + L"\\debug_console_probe.exe",
                            {c.out_reopens ? out_console.wstring() : L"fail",
                             c.err_reopens ? err_console.wstring() : L"fail"},
                            executables, 30000);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_THAT(embedding::Lines(result.out), ElementsAreArray(c.out_pipe));
    EXPECT_THAT(embedding::Lines(result.err), ElementsAreArray(c.err_pipe));
    EXPECT_THAT(embedding::Lines(ReadFile(out_console)), ElementsAreArray(c.out_console));
    EXPECT_THAT(embedding::Lines(ReadFile(err_console)), ElementsAreArray(c.err_console));
  }
  std::filesystem::remove(out_console);
  std::filesystem::remove(err_console);
}

}  // namespace
