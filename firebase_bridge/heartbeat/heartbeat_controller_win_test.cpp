// The heartbeat file in the real local application-data folder of the Windows user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/heartbeat/heartbeat_controller.h"
#include "firebase_bridge/heartbeat/heartbeat_store.h"
#include "firebase_bridge/heartbeat/native_path.h"
#include "firebase_bridge/heartbeat/process_ids.h"
#include "firebase_bridge/heartbeat/temporary_file.h"
#include "firebase_bridge/heartbeat/testing/fake_date_provider.h"
#include "firebase_bridge/heartbeat/testing/temp_folder.h"
#include "firebase_bridge/log/log_capture.h"
#include "win32/unique_memory.h"

namespace firebase {
namespace heartbeat {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The shell allocates the returned string and `path` frees it. A failed call leaves `path` null,
// and building a wstring from null is undefined, so the failure is recorded without stopping and
// an empty string comes back for the caller to catch.
std::wstring KnownLocalAppDataFolder() {
  win32::UniqueCoTaskMem<wchar_t> path;
  EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, path.put()), S_OK);
  return path ? path.get() : L"";
}

std::string Utf8(const std::wstring& text) {
  std::string out;
  std::string error;
  EXPECT_TRUE(NativeToUtf8(text, &out, &error)) << error;
  return out;
}

TEST(HeartbeatControllerWinTest, KeepsTheFileInTheUsersLocalAppDataFolder) {
  const std::wstring local = KnownLocalAppDataFolder();
  // Also stops the test when the folder lookup gave an empty string. The paths below would then
  // start at the root of the current drive, and the cleanup would delete there.
  ASSERT_NE(local.find(L'\\'), std::wstring::npos);
  const std::wstring folder = local + L"/firebase-heartbeat";
  // Has to be asked before the controller exists, since the folder is expected to be there
  // afterwards either way.
  const bool folder_existed = GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
  // The process id keeps test runs going on at the same time on separate files. The name is plain
  // ASCII, so copying it char by char into a wstring below is a correct conversion, and it holds
  // no character that SanitizeKey would take out.
  const std::string name = "tilborn-test-" + std::to_string(GetCurrentProcessId());
  const std::wstring file = folder + L"/heartbeats-" + std::wstring(name.begin(), name.end());
  // Whatever happens below, the user's folder is left as it was found.
  struct Cleanup {
    // References to locals declared earlier, which are therefore destroyed after this object. The
    // controller and the store are declared later, so they are gone before the deletions run.
    const std::wstring& file;
    const std::wstring& folder;
    bool remove_folder;
    ~Cleanup() {
      DeleteFileW(file.c_str());
      // The file has to be deleted first, because RemoveDirectoryW removes only an empty folder.
      // That also spares the folder if another program has put a file in it meanwhile.
      if (remove_folder) RemoveDirectoryW(folder.c_str());
    }
  } cleanup{file, folder, !folder_existed};

  LibraryRegistry libraries;
  libraries.RegisterLibrary("heartbeat-test", "1");
  Logger logger(SystemLogger::Instance());
  FakeDateProvider dates("2026-12-14");
  {
    // The leading '.' stands for an empty package name and is dropped from the file name: key
    // ".tilborn-test-1234" gives "heartbeats-tilborn-test-1234".
    HeartbeatController controller("." + name, logger, dates, libraries);
    // Windows' own backslashes up to the folder, forward slashes after it.
    EXPECT_EQ(controller.file_path(), Utf8(local) + "/firebase-heartbeat/heartbeats-" + name);
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    controller.RecordHeartbeat();
  }
  HeartbeatStore store(Utf8(file), file, logger);
  StoredHeartbeats stored;
  // Read also returns true for contents that do not verify and then yields empty heartbeats, so it
  // is the two checks after this one that show the record reached the disk.
  EXPECT_TRUE(store.Read(stored));
  EXPECT_EQ(stored.last_recorded_date, "2026-12-14");
  EXPECT_EQ(stored.dates_by_agent.size(), 1u);
}

TEST(HeartbeatControllerWinTest, KeyThatIsNotUtf8GetsNoFile) {
  TempFolder base;
  ScopedAppDataBaseOverride base_override(base.utf8());
  Logger logger(SystemLogger::Instance());
  FakeDateProvider dates("2026-12-14");
  LogCapture capture;
  LibraryRegistry libraries;
  // The byte 0xff occurs in no UTF-8 text, so the key cannot become a native name. The capture is
  // set up earlier because the expected lines come from the construction.
  HeartbeatController controller(".bad\xff", logger, dates, libraries);
  EXPECT_EQ(controller.file_path(), "");
  EXPECT_THAT(capture.Lines(), ElementsAre("ERROR: Utf8ToNative failed with code 1113",
                                           "ERROR: Unable to open ''."));
}

TEST(NativePathWinTest, ReportsTextThatDoesNotConvert) {
  // Starts out filled, so that the check for an empty string shows a failed conversion clears its
  // output.
  std::wstring wide = L"stale";
  std::string error;
  // The literal is split because "\xffb" would be read as one hex escape that takes in the 'b'.
  EXPECT_FALSE(
      Utf8ToNative("a\xff"
                   "b",
                   &wide, &error));
  EXPECT_EQ(wide, L"");
  EXPECT_EQ(error, "Utf8ToNative failed with code 1113");

  std::string narrow = "stale";
  // A high surrogate without its low half is no character and has no UTF-8 form.
  EXPECT_FALSE(NativeToUtf8(std::wstring(1, wchar_t(0xd800)), &narrow, &error));
  EXPECT_EQ(narrow, "");
  EXPECT_EQ(error, "NativeToUtf8 failed with code 1113");

  EXPECT_TRUE(Utf8ToNative("Z\xc3\xbcrich \xe2\x82\xac", &wide, &error));
  EXPECT_EQ(wide, L"Z\u00fcrich \u20ac");
  EXPECT_TRUE(NativeToUtf8(wide, &narrow, &error));
  EXPECT_EQ(narrow, "Z\xc3\xbcrich \xe2\x82\xac");
}

// Paths of MAX_PATH units or more on a drive take the extended-length form; the rest stay.
TEST(NativePathWinTest, LongPathFormPrefixesOnlyLongDrivePaths) {
  // Long enough to bring every path that uses it past MAX_PATH (260): the first comes to 44 + 240
  // = 284 units. The relative and the server path thus stay unchanged because of their form, not
  // their length.
  const std::wstring name(240, L'n');
  const struct {
    std::wstring path;
    std::wstring expected;
  } kCases[] = {
      {L"C:\\short/heartbeats-app", L"C:\\short/heartbeats-app"},
      {L"C:\\Users\\u\\AppData\\Local/firebase-heartbeat/" + name,
       L"\\\\?\\C:\\Users\\u\\AppData\\Local\\firebase-heartbeat\\" + name},
      {L"z:/tmp//base\\/firebase-heartbeat/" + name,
       L"\\\\?\\z:\\tmp\\base\\firebase-heartbeat\\" + name},
      {L"relative/firebase-heartbeat/" + name, L"relative/firebase-heartbeat/" + name},
      {L"\\\\server\\share\\firebase-heartbeat\\" + name,
       L"\\\\server\\share\\firebase-heartbeat\\" + name},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Utf8(c.path));
    EXPECT_EQ(LongPathForm(c.path), c.expected);
  }
}

// The temporary file of a write is the file's path and ".tmp-<process>-<thread>": a path that
// is short alone can be past MAX_PATH with it. Each takes the extended-length form when it is
// long itself, and the temporary one also when the file's path has it.
TEST(NativePathWinTest, TemporaryPathsTakeTheLongFormWhenEitherPathIsLong) {
  const std::wstring suffix =
      L".tmp-" + std::to_wstring(CurrentProcessId()) + L"-" + std::to_wstring(CurrentThreadId());
  const std::wstring user(150, L'u');
  const std::wstring folder = L"C:\\Users\\" + user + L"\\AppData\\Local/firebase-heartbeat/";
  const std::wstring extended_folder =
      L"\\\\?\\C:\\Users\\" + user + L"\\AppData\\Local\\firebase-heartbeat\\";
  // The lengths follow from the suffix, whose size varies with the ids. With ids 1234 and 5678 it
  // has 14 units: a file path of 245 gives a temporary path of 259, still short, while 246 gives
  // 260, the first long one.
  const struct {
    size_t length;  // of the file's path
    bool file_long;
    bool temporary_long;
  } kCases[] = {
      {MAX_PATH - suffix.size() - 1, false, false},
      {MAX_PATH - suffix.size(), false, true},
      {MAX_PATH - 1, false, true},
      {MAX_PATH, true, true},
      {MAX_PATH + 1, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    // 11 is the length of "heartbeats-". The folder has 193 units, so even the shortest case
    // leaves a positive count of 'n'.
    const std::wstring name = L"heartbeats-" + std::wstring(c.length - folder.size() - 11, L'n');
    const std::wstring path = folder + name;
    ASSERT_EQ(path.size(), c.length);
    const std::wstring file = LongPathForm(path);
    EXPECT_EQ(file, c.file_long ? extended_folder + name : path);
    // TemporaryPathFor is given the path already in its final form, so an extended one must not be
    // prefixed a second time.
    EXPECT_EQ(TemporaryPathFor(file), (c.temporary_long ? extended_folder + name : path) + suffix);
  }
}

// A record written where only the temporary path is past MAX_PATH: the file holds it and no
// temporary file stays behind.
TEST(NativePathWinTest, RecordIsWrittenWhereOnlyTheTemporaryPathIsLong) {
  TempFolder base;
  const std::wstring suffix =
      L".tmp-" + std::to_wstring(CurrentProcessId()) + L"-" + std::to_wstring(CurrentThreadId());
  const std::wstring name = L"heartbeats-app";
  const std::wstring start = base.path().native() + L"\\";
  // Chosen so that the file's path comes to MAX_PATH - suffix.size() + 2 units. With a suffix of
  // 14 that is 248, and the temporary path is 262. The folder itself has 233, short enough for
  // CreateDirectoryW without the prefix. The count is unsigned, so the temporary folder's own path
  // has to be shorter than that.
  const std::wstring folder =
      start + std::wstring(MAX_PATH - suffix.size() + 2 - start.size() - 1 - name.size(), L'd');
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring path = folder + L"\\" + name;
  ASSERT_LT(path.size(), static_cast<size_t>(MAX_PATH));
  // Together with the check before it, this confirms the setup: the file's path is short and only
  // the temporary one is extended.
  ASSERT_EQ(TemporaryPathFor(LongPathForm(path)).compare(0, 4, L"\\\\?\\"), 0);

  Logger logger(SystemLogger::Instance());
  LogCapture capture;
  HeartbeatStore store(Utf8(path), LongPathForm(path), logger);
  const StoredHeartbeats heartbeats{"2026-12-14", {{"agent", {"2026-12-14"}}}};
  ASSERT_TRUE(store.Write(heartbeats));
  StoredHeartbeats read;
  EXPECT_TRUE(store.Read(read));
  // Compared in full because Read reports success for a damaged file as well.
  EXPECT_EQ(read, heartbeats);
  std::vector<std::wstring> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().native());
  }
  // Exactly one entry: a leftover temporary file would show up here as a second name.
  EXPECT_THAT(names, ElementsAre(name));
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
