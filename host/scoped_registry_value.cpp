/*
 * Saves the type and bytes of a registry value on construction and, on destruction, writes them
 * back or deletes the value if there was none. SetDword and the restore both go through SetRaw.
 */
#include "host/scoped_registry_value.h"

#include <utility>

ScopedRegistryValue::ScopedRegistryValue(std::wstring key, std::wstring name)
    : key_(std::move(key)), name_(std::move(name)) {
  DWORD size = 0;
  // Without a buffer this only asks for the size. RRF_NOEXPAND keeps REG_EXPAND_SZ text as stored,
  // so the restore does not write expanded paths.
  if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                   &original_type_, nullptr, &size) != ERROR_SUCCESS) {
    return;
  }
  original_data_.resize(size);
  existed_ = RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                          &original_type_, original_data_.data(), &size) == ERROR_SUCCESS;
  original_data_.resize(size);
}

ScopedRegistryValue::~ScopedRegistryValue() {
  if (existed_) {
    SetRaw(original_type_, original_data_);
  } else {
    Remove();
  }
}

bool ScopedRegistryValue::SetDword(DWORD value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  return SetRaw(REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof(value)));
}

bool ScopedRegistryValue::SetRaw(DWORD type, const std::vector<BYTE>& data) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str(), type, data.data(),
                         static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool ScopedRegistryValue::Remove() {
  const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name_.c_str());
  // A value that is already missing counts as removed.
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
