#include "host/private_current_user.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr wchar_t kMarkerKey[] = L"Software\\tilborn_app private user test";
constexpr wchar_t kMarkerValue[] = L"marker";

bool KeyExists(const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// A marker of a type other than REG_DWORD fails the read just as a missing one does.
bool ReadMarker(DWORD* value) {
  DWORD size = sizeof(*value);
  return RegGetValueW(HKEY_CURRENT_USER, kMarkerKey, kMarkerValue, RRF_RT_REG_DWORD, nullptr, value,
                      &size) == ERROR_SUCCESS;
}

TEST(PrivateCurrentUserTest, SettingsWrittenInsideStayInACopyThatIsRemovedAfterwards) {
  // Every user has a desktop key; inside, the user's own settings are out of sight.
  ASSERT_TRUE(KeyExists(L"Control Panel\\Desktop"));
  DWORD value = 0;
  ASSERT_FALSE(ReadMarker(&value)) << "left over from an earlier run";
  std::wstring private_path;
  {
    PrivateCurrentUser private_user;
    ASSERT_TRUE(private_user.active());
    private_path = private_user.path();
    EXPECT_FALSE(KeyExists(L"Control Panel\\Desktop"));
    const DWORD written = 7;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kMarkerKey, kMarkerValue, REG_DWORD, &written,
                              sizeof(written)),
              ERROR_SUCCESS);
    ASSERT_TRUE(ReadMarker(&value));
    EXPECT_EQ(value, 7u);
  }
  EXPECT_TRUE(KeyExists(L"Control Panel\\Desktop"));
  EXPECT_FALSE(ReadMarker(&value)) << "the write reached the user's own settings";
  // Only this process's copy: window tests running beside this one may hold copies of
  // their own under the same parent key.
  EXPECT_FALSE(KeyExists(private_path.c_str())) << "the private copy was left behind";
}

}  // namespace
