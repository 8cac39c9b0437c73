/*
 * Deletes a list of files under one folder, puts off to the next restart what cannot be deleted
 * now, and tells whether such work is already waiting for a folder. Run hands the files still
 * present to RemoveFile, then lets ScheduleFolders add their folders if a file had to wait. Both
 * append to scheduled_, so its order is the order of the requests to Windows. RemovalPendingIn
 * reads the list Windows keeps and leaves the parsing to PendingOperationsTouch, which needs no
 * registry.
 */
#include "packaging/installer_actions/leftover_removal_win.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace installer_actions {

namespace {

std::wstring ErrorText(const wchar_t* what, const std::wstring& path, DWORD error) {
  return std::wstring(what) + L" " + path + L" (error " + std::to_wstring(error) + L")";
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Without a backslash the result is empty, which also ends the climb in ScheduleFolders.
std::wstring ParentOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

LeftoverRemoval::LeftoverRemoval(std::wstring folder, std::vector<std::wstring> relative_paths)
    : folder_(std::move(folder)), relative_paths_(std::move(relative_paths)) {}

bool LeftoverRemoval::Run() {
  bool all_handled = true;
  for (const std::wstring& relative_path : relative_paths_) {
    const std::wstring path = folder_ + relative_path;
    if (Exists(path) && !RemoveFile(path)) all_handled = false;
  }
  // Comes after the loop because the restart works through its list in order, and a folder can go
  // only once its files have.
  if (restart_needed()) ScheduleFolders();
  return all_handled;
}

bool LeftoverRemoval::RemoveFile(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return true;
  // A new name in the same folder: renaming a file that is in use works within its volume.
  wchar_t aside[MAX_PATH];
  const std::wstring parent = ParentOf(path);
  // With 0 as its number, the call creates an empty file to reserve the name. That is why the move
  // below must replace an existing file, and why a failed move deletes the placeholder.
  if (GetTempFileNameW(parent.c_str(), L"rm", 0, aside) == 0) {
    failures_.push_back(ErrorText(L"no name to move aside in", parent, GetLastError()));
    return false;
  }
  if (!MoveFileExW(path.c_str(), aside, MOVEFILE_REPLACE_EXISTING)) {
    failures_.push_back(ErrorText(L"cannot move aside", path, GetLastError()));
    DeleteFileW(aside);
    return false;
  }
  if (!MoveFileExW(aside, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    failures_.push_back(ErrorText(L"cannot schedule the removal of", aside, GetLastError()));
    return false;
  }
  scheduled_.push_back(aside);
  return true;
}

void LeftoverRemoval::ScheduleFolders() {
  // Every folder of the product below and including its own, deepest first, so that each is
  // empty when its turn comes; one that still holds something then simply stays.
  std::vector<std::wstring> folders;
  // Relies on the closing backslash: "C:\App\" becomes "C:\App".
  const std::wstring top = folder_.substr(0, folder_.size() - 1);
  folders.push_back(top);
  for (const std::wstring& relative_path : relative_paths_) {
    // For "data\x\a.bin" in "C:\App\" this adds "C:\App\data\x" and "C:\App\data", then stops at
    // "C:\App", which is already listed.
    for (std::wstring parent = ParentOf(folder_ + relative_path);
         parent.size() > top.size() && parent.compare(0, top.size(), top) == 0;
         parent = ParentOf(parent)) {
      folders.push_back(parent);
    }
  }
  // A subfolder's path is longer than its parent's, so length gives the depth order. Equal lengths
  // sort by text, which brings duplicates together for unique.
  std::sort(folders.begin(), folders.end(), [](const std::wstring& a, const std::wstring& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::wstring& folder : folders) {
    if (Exists(folder) && MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
      scheduled_.push_back(folder);
    }
  }
}

bool PendingOperationsTouch(const std::wstring& operations, const std::wstring& folder) {
  // Pairs of strings, a path and what it becomes (empty: deleted), each path written as
  // "\\??\\C:\\..."; an empty string where a pair's path would be ends the list.
  const std::wstring prefix = L"\\??\\";
  const std::wstring inside = folder.back() == L'\\' ? folder : folder + L'\\';
  const std::wstring itself = inside.substr(0, inside.size() - 1);
  size_t start = 0;
  for (bool is_source = true; start < operations.size(); is_source = !is_source) {
    size_t end = operations.find(L'\0', start);
    if (end == std::wstring::npos) end = operations.size();
    std::wstring path = operations.substr(start, end - start);
    start = end + 1;
    // Skipped before the test for empty, since an empty target means a deletion and not the end of
    // the list.
    if (!is_source) continue;
    if (path.empty()) break;
    if (path.compare(0, prefix.size(), prefix) == 0) path.erase(0, prefix.size());
    const auto same = [&path](const std::wstring& text) {
      return path.size() >= text.size() &&
             CompareStringOrdinal(path.c_str(), static_cast<int>(text.size()), text.c_str(),
                                  static_cast<int>(text.size()), TRUE) == CSTR_EQUAL;
    };
    // The backslash in inside keeps "C:\Application\x" from matching the folder "C:\App", while
    // "c:\app\x" matches.
    if ((path.size() == itself.size() && same(itself)) || same(inside)) return true;
  }
  return false;
}

bool RemovalPendingIn(const std::wstring& folder) {
  const wchar_t* const key = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
  const wchar_t* const value = L"PendingFileRenameOperations";
  DWORD size = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The size is in bytes: 80 bytes give 40 characters and one spare, which the resize below drops.
  std::wstring operations(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(operations.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_MULTI_SZ, nullptr, &operations[0],
                   &size) != ERROR_SUCCESS) {
    return false;
  }
  operations.resize(size / sizeof(wchar_t));
  return PendingOperationsTouch(operations, folder);
}

std::vector<std::wstring> SplitActionData(const std::wstring& data) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  // Empty parts are dropped, so empty data gives an empty list. The last part ends at data.size(),
  // and the step past it ends the loop.
  while (start <= data.size()) {
    const size_t bar = data.find(L'|', start);
    const size_t end = bar == std::wstring::npos ? data.size() : bar;
    if (end > start) parts.push_back(data.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace installer_actions
