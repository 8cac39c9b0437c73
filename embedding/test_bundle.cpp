/*
 * Builds a small bundle folder on disk for a test and deletes it again. The constructor derives a
 * folder name unique to the process and object, clears what is there, then creates folders from
 * the outside in and writes the files; the destructor removes the tree.
 */
#include "embedding/test_bundle.h"

#include <share.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "win32/unique_file.h"
#include "win32/unique_handle.h"

namespace embedding {

namespace {

void WriteFile(const std::wstring& path, const std::string& contents) {
  win32::UniqueFile file(_wfsopen(path.c_str(), L"wb", _SH_DENYNO));
  if (!file) return;
  std::fwrite(contents.data(), 1, contents.size(), file.get());
}

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry{};
  win32::UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
  if (find) {
    do {
      const std::wstring name = entry.cFileName;
      // Following ".." would take the deletion up into the parent folder.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find.get(), &entry));
    // Closed before the folder is removed, which an open search would keep.
    find.reset();
  }
  // Windows removes only empty folders, so this has to follow the loop.
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH * 4] = L"";
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::wstring folder(path, length);
  // Cuts at the last separator: C:\out\tests.exe gives C:\out.
  return folder.substr(0, folder.find_last_of(L"\\/"));
}

TestBundle::TestBundle(const std::string& peer_script, Parts parts) {
  static std::atomic<int> counter{0};
  // The counter separates bundles within one process, the process id those of test programs
  // running at once.
  relative_root_ = L"test_bundles\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                   std::to_wstring(counter.fetch_add(1));
  const std::wstring base = ExecutableFolder() + L"\\test_bundles";
  root_ = ExecutableFolder() + L"\\" + relative_root_;
  CreateDirectoryW(base.c_str(), nullptr);
  // Process ids are reused, so an earlier run may have left a folder of this name.
  RemoveTree(root_);
  CreateDirectoryW(root_.c_str(), nullptr);
  const std::wstring data = data_folder();
  CreateDirectoryW(data.c_str(), nullptr);
  if (parts.assets_folder) CreateDirectoryW((data + L"\\flutter_assets").c_str(), nullptr);
  WriteFile(data + L"\\icudtl.dat", "icu");
  if (parts.app_library) WriteFile(data + L"\\app.so", peer_script);
}

TestBundle::~TestBundle() { RemoveTree(root_); }

}  // namespace embedding
