#include "host/private_current_user.h"

#include <atomic>

namespace {

constexpr wchar_t kTestsKey[] = L"Software\\tilborn_app tests";

}  // namespace

PrivateCurrentUser::PrivateCurrentUser() {
  // Unique within the process as well, so that two objects in turn never share a key.
  static std::atomic<unsigned> next_number{0};
  path_ = std::wstring(kTestsKey) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"." +
          std::to_wstring(next_number++);
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
    key_ = nullptr;
    return;
  }
  active_ = RegOverridePredefKey(HKEY_CURRENT_USER, key_) == ERROR_SUCCESS;
}

PrivateCurrentUser::~PrivateCurrentUser() {
  if (active_) {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  }
  if (key_ != nullptr) {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    // Removed only once no other test process has a key in it.
    RegDeleteKeyW(HKEY_CURRENT_USER, kTestsKey);
  }
}
