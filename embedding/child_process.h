#ifndef EMBEDDING_CHILD_PROCESS_H_
#define EMBEDDING_CHILD_PROCESS_H_

#include <windows.h>

#include <string>
#include <vector>

namespace embedding {

// What a finished child process left behind.
struct ChildResult {
  bool started = false;
  bool timed_out = false;  // it was ended after the timeout
  DWORD exit_code = 0;
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

// Runs `program` with `arguments` (each quoted as the C runtime splits them) in
// `working_folder`, collecting both output streams, and ends it after `timeout_ms`.
ChildResult RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                     const std::wstring& working_folder, DWORD timeout_ms);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace embedding

#endif  // EMBEDDING_CHILD_PROCESS_H_
