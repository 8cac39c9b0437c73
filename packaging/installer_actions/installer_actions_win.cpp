// The installer's own custom actions, in a DLL that the MSI carries (its Binary table) and
// Windows Installer loads while it installs or removes the product. It is linked statically:
// it runs from a temporary copy, beside none of the bundle's runtime DLLs.

#include <windows.h>
// clang-format off
#include <msi.h>
#include <msiquery.h>
// clang-format on

#include <cwchar>
#include <string>
#include <tuple>
#include <vector>

#include "packaging/installer_actions/leftover_removal_win.h"

namespace {

// One line in the installation log (msiexec /l*v).
void Log(MSIHANDLE install, const std::wstring& text) {
  const MSIHANDLE record = MsiCreateRecord(1);
  if (record == 0) return;
  MsiRecordSetStringW(record, 0, text.c_str());
  MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
  MsiCloseHandle(record);
}

std::wstring ActionData(MSIHANDLE install) {
  DWORD size = 0;
  wchar_t none[1] = L"";
  if (MsiGetPropertyW(install, L"CustomActionData", none, &size) != ERROR_MORE_DATA) {
    return std::wstring();
  }
  std::wstring data(size + 1, L'\0');
  size = static_cast<DWORD>(data.size());
  if (MsiGetPropertyW(install, L"CustomActionData", &data[0], &size) != ERROR_SUCCESS) {
    return std::wstring();
  }
  data.resize(size);
  return data;
}

}  // namespace

// Deferred, right after RemoveFiles when the product is removed (an uninstall, or the older
// version's removal in an upgrade). Its data is "<install folder>|<file>|<file>...". Files that
// a running program kept from being deleted are moved aside and deleted at the next restart,
// which msiexec then asks for (exit code 3010), the way Windows Installer itself handles files
// in use; nothing of the product stays behind unaccounted for.
extern "C" __declspec(dllexport) UINT __stdcall RemoveLeftoverFiles(MSIHANDLE install) {
  std::vector<std::wstring> parts = installer_actions::SplitActionData(ActionData(install));
  if (parts.empty()) {
    Log(install, L"RemoveLeftoverFiles: no install folder given");
    return ERROR_SUCCESS;
  }
  std::wstring folder = parts.front();
  if (folder.back() != L'\\') folder += L'\\';
  parts.erase(parts.begin());
  installer_actions::LeftoverRemoval removal(folder, parts);
  removal.Run();
  for (const std::wstring& path : removal.scheduled()) {
    Log(install, L"RemoveLeftoverFiles: in use, removed at the next restart: " + path);
  }
  for (const std::wstring& failure : removal.failures()) {
    Log(install, L"RemoveLeftoverFiles: " + failure);
  }
  if (removal.restart_needed()) MsiSetMode(install, MSIRUNMODE_REBOOTATEND, TRUE);
  return ERROR_SUCCESS;
}

// Deferred, after InstallFiles when the product is installed or upgraded. Its data is the
// install folder. When something in it still waits for the next restart (files of the version
// an upgrade removed, still held by a running program), msiexec asks for that restart: Wine's
// msiexec does not pass on the removed version's request.
extern "C" __declspec(dllexport) UINT WINAPI RequestRestartForPendingRemovals(MSIHANDLE install) {
  std::wstring folder = ActionData(install);
  if (folder.empty()) return ERROR_SUCCESS;
  if (folder.back() != L'\\') folder += L'\\';
  if (installer_actions::RemovalPendingIn(folder)) {
    Log(install, L"RequestRestartForPendingRemovals: files in " + folder +
                     L" are removed at the next restart");
    MsiSetMode(install, MSIRUNMODE_REBOOTATEND, TRUE);
  }
  return ERROR_SUCCESS;
}

// Deferred, after RemoveLeftoverFiles when the product is removed. Its data is "<install
// folder>|<configuration file>|<four numbers of its hash, in hex>". The configuration's
// component is permanent, so that an administrator's file outlives the removal of an older
// version in an upgrade, and a repair; this deletes the file only when it is still the one the
// package installed (MsiGetFileHash's hash), then the install folder if that leaves it empty.
// A changed file stays where it is, as the administrator's data.
extern "C" __declspec(dllexport) UINT __stdcall RemoveUnchangedConfiguration(MSIHANDLE install) {
  const std::vector<std::wstring> parts = installer_actions::SplitActionData(ActionData(install));
  if (parts.size() != 6) {
    Log(install, L"RemoveUnchangedConfiguration: the action data is not folder, file and hash");
    return ERROR_SUCCESS;
  }
  std::wstring folder = parts[0];
  if (folder.back() != L'\\') folder += L'\\';
  const std::wstring path = folder + parts[1];
  MSIFILEHASHINFO hash{};
  hash.dwFileHashInfoSize = sizeof(hash);
  if (MsiGetFileHashW(path.c_str(), 0, &hash) != ERROR_SUCCESS) return ERROR_SUCCESS;
  bool unchanged = true;
  for (int i = 0; i < 4; ++i) {
    unchanged = unchanged && hash.dwData[i] == std::wcstoul(parts[2 + i].c_str(), nullptr, 16);
  }
  if (!unchanged) {
    Log(install, L"RemoveUnchangedConfiguration: kept, changed since it was installed: " + path);
    return ERROR_SUCCESS;
  }
  if (!DeleteFileW(path.c_str())) {
    Log(install, L"RemoveUnchangedConfiguration: could not delete " + path);
    return ERROR_SUCCESS;
  }
  // Fails, as it should, when anything else is still in the folder.
  std::ignore = RemoveDirectoryW(folder.c_str());
  return ERROR_SUCCESS;
}
