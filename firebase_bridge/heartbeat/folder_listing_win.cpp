#include <windows.h>

#include "firebase_bridge/heartbeat/folder_listing.h"
#include "win32/unique_handle.h"

namespace firebase {
namespace heartbeat {
std::vector<NativePath> FileNamesStartingWith(const NativePath& folder, const NativePath& prefix) {
  std::vector<NativePath> names;
  // The pattern may also match short (8.3) names; every name found is checked again. It is
  // longer than the folder, so it may need the extended-length form where the folder does not.
  const NativePath pattern = LongPathForm(folder + L"\\" + prefix + L"*");
  WIN32_FIND_DATAW found;
  win32::UniqueFindHandle search(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                                  FindExSearchNameMatch, nullptr,
                                                  FIND_FIRST_EX_LARGE_FETCH));
  if (!search.is_valid()) return names;
  do {
    const NativePath name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        name.compare(0, prefix.size(), prefix) == 0) {
      names.push_back(name);
    }
  } while (FindNextFileW(search.get(), &found));
  return names;
}

}  // namespace heartbeat
}  // namespace firebase
