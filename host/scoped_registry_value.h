#ifndef HOST_SCOPED_REGISTRY_VALUE_H_
#define HOST_SCOPED_REGISTRY_VALUE_H_

#include <windows.h>

#include <string>
#include <vector>

// A registry value under HKEY_CURRENT_USER that a test sets for a while: remembers what the
// value was (or that it was missing) and puts exactly that back when it ends. For tests.
class ScopedRegistryValue {
 public:
  ScopedRegistryValue(std::wstring key, std::wstring name);
  ~ScopedRegistryValue();
  ScopedRegistryValue(const ScopedRegistryValue&) = delete;
  ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

  // Each returns whether the registry took the change.
  bool SetDword(DWORD value);
  bool SetRaw(DWORD type, const std::vector<BYTE>& data);
  bool Remove();

 private:
  std::wstring key_;
  std::wstring name_;
  bool existed_ = false;
  DWORD original_type_ = REG_NONE;
  std::vector<BYTE> original_data_;
};

#endif  // HOST_SCOPED_REGISTRY_VALUE_H_
