#ifndef HOST_COMMAND_LINE_H_
#define HOST_COMMAND_LINE_H_

#include <string>
#include <vector>

// The process's command-line arguments after the executable's name, each converted to
// UTF-8. An element that cannot be converted is an empty string in its place; an unreadable
// command line gives an empty list.
std::vector<std::string> CollectArguments();

// The same for a given command line (as GetCommandLineW returns it).
std::vector<std::string> CollectArguments(const wchar_t* command_line);

// UTF-16 text (NUL-terminated, may be null) as UTF-8: at most its first 32767 code units are
// read; invalid UTF-16 within them (an unpaired surrogate) or any other failure gives "".
std::string WideToUtf8(const wchar_t* text);

#endif  // HOST_COMMAND_LINE_H_
