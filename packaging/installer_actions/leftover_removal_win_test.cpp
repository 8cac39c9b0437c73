/*
 * Checks the two text helpers of leftover removal against literal input, and the removal itself
 * against real files. Each fixture test gets a fresh folder under the temporary path, writes files
 * into it, runs LeftoverRemoval with a list of relative names, and then looks at the disk as well
 * as at the reported failures and the restart flag. The folder's name is the same for each test in
 * a process, so one test's cleanup has to finish before the next setup.
 */
#include "packaging/installer_actions/leftover_removal_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "win32/unique_handle.h"

namespace installer_actions {
namespace {

// A multi-string as the registry keeps it: each string ends with a null.
std::wstring MultiString(const std::vector<std::wstring>& strings) {
  std::wstring text;
  // The null is added as a character, since appending the literal L"\0" would add nothing. An
  // empty item becomes a lone null, so {"a", ""} gives a, null, null and then the closing null.
  for (const std::wstring& item : strings) text += item + L'\0';
  return text + L'\0';
}

TEST(PendingOperationsTouchTest, FindsOnlyPathsToDeleteOrReplaceInsideTheFolder) {
  // The folder ends with a backslash, yet the entry without one must match too, while tilborn_app2
  // must not.
  const std::wstring folder = L"C:\\Program Files\\tilborn_app\\";
  struct Case {
    const char* name;
    // Strings come in pairs, the present path and then its new name; an empty new name means
    // delete, and a leading "!" allows replacing. In the two-pair case the match is the third
    // string, so a scan that stops at the first empty string would miss it.
    std::vector<std::wstring> operations;
    bool touches;
  };
  const Case cases[] = {
      {"a file inside, deleted", {L"\\??\\C:\\Program Files\\tilborn_app\\rm1.tmp", L""}, true},
      {"the folder itself", {L"\\??\\C:\\Program Files\\tilborn_app", L""}, true},
      {"another letter case", {L"\\??\\c:\\PROGRAM FILES\\Tilborn_App\\x.dll", L""}, true},
      {"a file inside, replaced",
       {L"\\??\\C:\\Temp\\new.dll", L"", L"\\??\\C:\\Program Files\\tilborn_app\\a.dll",
        L"!\\??\\C:\\Program Files\\tilborn_app\\b.dll"},
       true},
      {"a folder whose name begins alike",
       {L"\\??\\C:\\Program Files\\tilborn_app2\\x.dll", L""},
       false},
      {"the folder as the new name only",
       {L"\\??\\C:\\Temp\\x.dll", L"!\\??\\C:\\Program Files\\tilborn_app\\x.dll"},
       false},
      {"elsewhere", {L"\\??\\C:\\Temp\\x.dll", L""}, false},
      {"nothing", {}, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(PendingOperationsTouch(MultiString(test.operations), folder), test.touches);
  }
}

TEST(SplitActionDataTest, SplitsAtBarsAndSkipsEmptyParts) {
  // Cutting at the four bars gives five parts; the one between the doubled bars and the one after
  // the last bar are empty, which leaves three.
  EXPECT_EQ(SplitActionData(L"C:\\Apps\\T\\|data\\app.so||tilborn_app.exe|"),
            (std::vector<std::wstring>{L"C:\\Apps\\T\\", L"data\\app.so", L"tilborn_app.exe"}));
  EXPECT_TRUE(SplitActionData(L"").empty());
}

// A folder of the test's own under the temporary folder, removed with what is left in it.
class LeftoverRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    folder_ =
        std::wstring(temp) + L"leftover_removal_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    // Creation fails when the folder already exists, so leftovers of an earlier test stop the next
    // one here. The process id keeps parallel runs apart.
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder_ + L"data").c_str(), nullptr));
  }
  // RemoveDirectoryW takes only empty folders, so files go first, then data, then the folder
  // itself. Results are ignored because no test creates all three files. A test that writes
  // another name must add it to this list.
  void TearDown() override {
    for (const wchar_t* name : {L"data\\app.so", L"tilborn_app.exe", L"user_file.txt"}) {
      DeleteFileW((folder_ + name).c_str());
    }
    RemoveDirectoryW((folder_ + L"data").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  // Creates an empty file. The handle closes on return; left open with share mode 0, it would
  // block the removal under test. A failed assertion here leaves only this helper, not the calling
  // test.
  void Write(const std::wstring& name) {
    win32::UniqueFileHandle file(CreateFileW((folder_ + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.is_valid());
  }
  bool Exists(const std::wstring& name) {
    return GetFileAttributesW((folder_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::wstring folder_;
};

TEST_F(LeftoverRemovalTest, DeletesTheProductsFilesAtOnceAndNothingElse) {
  Write(L"data\\app.so");
  Write(L"user_file.txt");
  // The second name was never written, so this also shows that a listed file that is absent counts
  // as no failure.
  LeftoverRemoval removal(folder_, {L"data\\app.so", L"tilborn_app.exe"});
  EXPECT_TRUE(removal.Run());
  EXPECT_FALSE(Exists(L"data\\app.so"));
  EXPECT_TRUE(Exists(L"user_file.txt"));
  EXPECT_FALSE(removal.restart_needed());
  EXPECT_TRUE(removal.failures().empty());
}

TEST_F(LeftoverRemovalTest, ReportsAFileThatCanBeNeitherDeletedNorMoved) {
  Write(L"tilborn_app.exe");
  // Opened without FILE_SHARE_DELETE, the file can be neither deleted nor renamed.
  win32::UniqueFileHandle held(CreateFileW((folder_ + L"tilborn_app.exe").c_str(), GENERIC_READ,
                                           FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.is_valid());
  LeftoverRemoval removal(folder_, {L"tilborn_app.exe"});
  EXPECT_FALSE(removal.Run());
  EXPECT_TRUE(Exists(L"tilborn_app.exe"));
  // A fatal assertion, because the next check indexes the first failure.
  ASSERT_EQ(removal.failures().size(), 1u);
  EXPECT_NE(removal.failures()[0].find(L"cannot move aside " + folder_ + L"tilborn_app.exe"),
            std::wstring::npos);
  EXPECT_FALSE(removal.restart_needed());
  // The name reserved to move it aside is not left behind.
  WIN32_FIND_DATAW found;
  win32::UniqueFindHandle search(FindFirstFileW((folder_ + L"rm*.tmp").c_str(), &found));
  EXPECT_FALSE(search.is_valid());
}

}  // namespace
}  // namespace installer_actions
