#ifndef HOST_PRIVATE_CURRENT_USER_H_
#define HOST_PRIVATE_CURRENT_USER_H_

#include <windows.h>

#include <string>

// For tests: HKEY_CURRENT_USER of this process redirected, for the object's lifetime, to an
// empty key of the test's own, so that code reading and writing the user's settings through
// HKEY_CURRENT_USER (the theme, say) works on a private copy and the user's own settings are
// never read or changed. The key, "Software\tilborn_app tests\<process>.<number>" under the
// real HKEY_CURRENT_USER, is removed with everything in it at the end.
class PrivateCurrentUser {
 public:
  PrivateCurrentUser();
  ~PrivateCurrentUser();
  PrivateCurrentUser(const PrivateCurrentUser&) = delete;
  PrivateCurrentUser& operator=(const PrivateCurrentUser&) = delete;

  // Whether HKEY_CURRENT_USER now leads to the private key.
  bool active() const { return active_; }
  // The private key's path under the real HKEY_CURRENT_USER.
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
  HKEY key_ = nullptr;
  bool active_ = false;
};

#endif  // HOST_PRIVATE_CURRENT_USER_H_
