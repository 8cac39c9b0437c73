/*
 * Checks the registry through its public calls, on a fresh local instance in each test so that no
 * state leaks in from the process-wide one. The single-threaded tests pin down when a warning is
 * logged, how names sort and how the core set mixes with other libraries. The last test reads the
 * agent string while a second thread registers.
 */
#include "firebase_bridge/app/library_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "firebase_bridge/log/log_capture.h"

namespace firebase {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(LibraryRegistryTest, StartsWithAnEmptyAgentString) {
  LibraryRegistry registry;
  EXPECT_EQ(registry.GetAgentString(), "");
}

TEST(LibraryRegistryTest, VersionClashWarnsAndTheNewVersionWins) {
  LibraryRegistry registry;
  LogCapture capture;
  registry.RegisterLibrary("flutter-fire-core", "4.13.0");
  // Repeating the same version is silent, so the capture below holds exactly one line, from the
  // change to 5.0.0.
  registry.RegisterLibrary("flutter-fire-core", "4.13.0");
  registry.RegisterLibrary("flutter-fire-core", "5.0.0");
  EXPECT_THAT(capture.Lines(),
              ElementsAre("WARNING: Library flutter-fire-core is already registered with version "
                          "4.13.0. This will be overridden with version 5.0.0."));
  EXPECT_EQ(registry.GetAgentString(), "flutter-fire-core/5.0.0");
}

TEST(LibraryRegistryTest, EmptyVersionIsStoredAndReplacedSilently) {
  LibraryRegistry registry;
  LogCapture capture;
  registry.RegisterLibrary("x", "");
  // An empty version still yields a pair, with nothing after the slash.
  EXPECT_EQ(registry.GetAgentString(), "x/");
  registry.RegisterLibrary("x", "1");
  EXPECT_EQ(registry.GetAgentString(), "x/1");
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

TEST(LibraryRegistryTest, NamesOrderByteWise) {
  LibraryRegistry registry;
  registry.RegisterLibrary("fire-cpp-arch", "a");
  registry.RegisterLibrary("b", "1");
  registry.RegisterLibrary("fire-cpp", "c");
  registry.RegisterLibrary("B", "2");
  registry.RegisterLibrary("\xc3\xa9", "3");  // non-ASCII after every ASCII name
  // 'B' (0x42) sorts before 'b' (0x62), and "fire-cpp" before "fire-cpp-arch" because a prefix
  // precedes any longer name.
  EXPECT_EQ(registry.GetAgentString(), "B/2 b/1 fire-cpp/c fire-cpp-arch/a \xc3\xa9/3");
}

TEST(LibraryRegistryTest, CoreLibrariesAndThePluginGiveTheSixPairAgentString) {
  LibraryRegistry registry;
  LogCapture capture;
  registry.RegisterLibrary("flutter-fire-core", "4.13.0");
  EXPECT_EQ(registry.GetAgentString(), "flutter-fire-core/4.13.0");
  // Only the first pass registers anything; the plugin's earlier entry stays and sorts last, since
  // "fi" precedes "fl".
  for (int i = 0; i < 3; ++i) registry.RegisterCoreLibraries();
  EXPECT_EQ(registry.GetAgentString(),
            "fire-cpp/13.9.0 fire-cpp-arch/x86_64 fire-cpp-buildsrc/github_action_built "
            "fire-cpp-os/windows fire-cpp-stl/MD flutter-fire-core/4.13.0");
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

TEST(LibraryRegistryTest, CoreLibrariesAreRegisteredOnceEvenAfterAnOverride) {
  LibraryRegistry registry;
  registry.RegisterCoreLibraries();
  registry.RegisterLibrary("fire-cpp", "99");
  registry.RegisterCoreLibraries();
  // A second registration of the core set would have put 13.9.0 back.
  EXPECT_EQ(registry.GetAgentString(),
            "fire-cpp/99 fire-cpp-arch/x86_64 fire-cpp-buildsrc/github_action_built "
            "fire-cpp-os/windows fire-cpp-stl/MD");
}

// A reader on another thread must only ever see agent strings that some complete sequence
// of registrations produced, never a half-built one.
TEST(LibraryRegistryTest, AgentStringCopiesAreCompleteWhileAnotherThreadRegisters) {
  LibraryRegistry registry;
  std::set<std::string> possible = {""};
  std::string expected;
  // The numbers 1000 to 1199 all have four digits, so byte order equals registration order and
  // each new pair lands at the end. That makes every prefix built here the exact agent string
  // after i + 1 registrations; with the empty string the set holds 201 texts. The last one is 200
  // * 48 + 199 = 9799 characters long.
  for (int i = 0; i < 200; ++i) {
    const std::string name = "lib" + std::to_string(1000 + i);
    expected += (expected.empty() ? "" : " ") + name + "/" + std::string(40, 'v');
    possible.insert(expected);
  }
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) {
      registry.RegisterLibrary("lib" + std::to_string(1000 + i), std::string(40, 'v'));
    }
    done = true;
  });
  int reads = 0;
  // Reads go on until the writer has finished and at least 100 copies were checked, so a writer
  // that finishes early cannot leave the loop without any check.
  while (!done || reads < 100) {
    const std::string copy = registry.GetAgentString();
    ASSERT_EQ(possible.count(copy), 1u) << copy;
    ++reads;
  }
  writer.join();
  EXPECT_EQ(registry.GetAgentString(), expected);
}

}  // namespace
}  // namespace firebase
