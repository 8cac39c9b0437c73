#include "win32/unique_handle.h"

#include <gtest/gtest.h>

#include <string>

namespace win32 {
namespace {

// The query fails for a closed handle. Windows may give the same value to a new handle, so ask
// before anything else is opened.
bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != 0;
}

// With 0 as its number, GetTempFileNameW also creates the file, so the caller has to delete it.
std::wstring TemporaryFilePath() {
  wchar_t folder[MAX_PATH + 1] = L"";
  wchar_t path[MAX_PATH + 1] = L"";
  GetTempPathW(MAX_PATH + 1, folder);
  GetTempFileNameW(folder, L"uh", 0, path);
  return path;
}

// Each owner compares against the "none" value its creating function returns on failure, and
// only against that one.
TEST(UniqueHandleTest, EachOwnerKnowsTheFailureValueOfItsFunction) {
  EXPECT_FALSE(UniqueHandle().is_valid());
  EXPECT_EQ(UniqueHandle().get(), nullptr);
  EXPECT_FALSE(UniqueHandle(nullptr).is_valid());

  EXPECT_FALSE(UniqueFileHandle().is_valid());
  EXPECT_EQ(UniqueFileHandle().get(), INVALID_HANDLE_VALUE);
  UniqueFileHandle missing(CreateFileW(L"Z:\\no\\such\\folder\\file", GENERIC_READ, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_FALSE(missing.is_valid());
  EXPECT_FALSE(missing);

  WIN32_FIND_DATAW entry{};
  UniqueFindHandle no_match(FindFirstFileW(L"Z:\\no\\such\\folder\\*", &entry));
  EXPECT_FALSE(no_match.is_valid());

  EXPECT_FALSE(UniqueModule(LoadLibraryW(L"no_such_module_here.dll")).is_valid());
}

TEST(UniqueHandleTest, HandlesAreClosedWhenTheirOwnerEnds) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  {
    UniqueHandle owner(event);
    EXPECT_TRUE(IsOpen(event));
  }
  EXPECT_FALSE(IsOpen(event));

  const std::wstring path = TemporaryFilePath();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    UniqueFileHandle owner(file);
    EXPECT_TRUE(owner.is_valid());
    EXPECT_TRUE(owner.close());
    EXPECT_FALSE(IsOpen(file));
  }
  // Closed, the file can be opened exclusively again and deleted.
  UniqueFileHandle reopened(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_TRUE(reopened.is_valid());
  reopened.reset();
  EXPECT_TRUE(DeleteFileW(path.c_str()));
}

}  // namespace
}  // namespace win32
