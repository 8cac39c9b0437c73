/*
 * Scans a folder entry by entry and keeps the regular files whose names begin with the prefix, in
 * the order readdir gives them.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "firebase_bridge/heartbeat/folder_listing.h"

namespace firebase {
namespace heartbeat {
namespace {

struct CloseFolder {
  void operator()(DIR* folder) const { closedir(folder); }
};

}  // namespace

std::vector<NativePath> FileNamesStartingWith(const NativePath& folder, const NativePath& prefix) {
  std::vector<NativePath> names;
  const std::unique_ptr<DIR, CloseFolder> listing(opendir(folder.c_str()));
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing.get())) {
    const NativePath name = entry->d_name;
    // An empty prefix matches every name.
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    bool is_file = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) {  // some file systems do not say: ask
      struct stat info;
      // Not following links keeps a symbolic link out, just as its d_type would on file systems
      // that report one.
      is_file = fstatat(dirfd(listing.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode);
    }
    if (is_file) names.push_back(name);
  }
  return names;
}

}  // namespace heartbeat
}  // namespace firebase
