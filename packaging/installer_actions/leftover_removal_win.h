#ifndef PACKAGING_INSTALLER_ACTIONS_LEFTOVER_REMOVAL_WIN_H_
#define PACKAGING_INSTALLER_ACTIONS_LEFTOVER_REMOVAL_WIN_H_

#include <string>
#include <vector>

namespace installer_actions {

// Removes what an uninstall left of the product's files because a running program holds them
// (Windows refuses to delete a program or DLL that is loaded). Such a file can still be
// renamed: it is moved aside to a new name in its folder, out of the way of a newer version's
// files, and that name, then the emptied folders, are scheduled for deletion at the next
// restart. A file that is gone already is skipped; one that is not in use is deleted at once.
class LeftoverRemoval {
 public:
  // folder ends with a backslash; each relative path names one of the product's files in it.
  LeftoverRemoval(std::wstring folder, std::vector<std::wstring> relative_paths);

  // False when a file could be neither deleted nor moved aside and scheduled; the others are
  // handled all the same.
  bool Run();

  // Whether anything waits for the next restart.
  bool restart_needed() const { return !scheduled_.empty(); }
  // What waits for the next restart, files first, each folder after what it holds.
  const std::vector<std::wstring>& scheduled() const { return scheduled_; }
  // The files that could be handled in no way, with the reason.
  const std::vector<std::wstring>& failures() const { return failures_; }

 private:
  bool RemoveFile(const std::wstring& path);
  void ScheduleFolders();

  std::wstring folder_;
  std::vector<std::wstring> relative_paths_;
  std::vector<std::wstring> scheduled_;
  std::vector<std::wstring> failures_;
};

// Whether the pending operations, the strings of a PendingFileRenameOperations value each
// ending with a null, name folder or a path inside it as one to delete or replace (letter case
// aside).
bool PendingOperationsTouch(const std::wstring& operations, const std::wstring& folder);

// Whether a file or folder inside folder (which ends with a backslash) waits to be deleted or
// replaced at the next restart, as Windows keeps such work in the Session Manager's
// PendingFileRenameOperations.
bool RemovalPendingIn(const std::wstring& folder);

// Splits the custom action's data, "<folder>|<relative path>|<relative path>...", into its
// parts; '|' can be part of no Windows path.
std::vector<std::wstring> SplitActionData(const std::wstring& data);

}  // namespace installer_actions

#endif  // PACKAGING_INSTALLER_ACTIONS_LEFTOVER_REMOVAL_WIN_H_
