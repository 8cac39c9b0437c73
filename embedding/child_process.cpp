/*
 * Runs a program to its end or its timeout while two threads collect its output, and splits text
 * into lines. RunChild joins the quoted arguments into one command line, gives the process a pipe
 * for each stream, and waits on it while Drain empties the pipes. A failure before the process
 * exists returns the result with started still false.
 */
#include "embedding/child_process.h"

#include <thread>

#include "win32/unique_handle.h"

namespace embedding {

namespace {

// Quotes one argument so that CommandLineToArgvW gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument) {
  // An empty argument needs the quotes too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // One backslash before a quote becomes three: two stand for the backslash and the third
      // escapes the quote.
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  // The closing quote comes next, so a trailing run is doubled to keep that quote from being
  // escaped.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

void Drain(HANDLE pipe, std::string* text) {
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    text->append(buffer, read);
  }
}

}  // namespace

ChildResult RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                     const std::wstring& working_folder, DWORD timeout_ms) {
  ChildResult result;
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  win32::UniqueHandle out_read, out_write, err_read, err_write;
  if (!CreatePipe(out_read.put(), out_write.put(), &inheritable, 0) ||
      !CreatePipe(err_read.put(), err_write.put(), &inheritable, 0)) {
    return result;
  }
  SetHandleInformation(out_read.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read.get(), HANDLE_FLAG_INHERIT, 0);

  std::wstring command_line = QuoteArgument(program);
  for (const std::wstring& argument : arguments) command_line += L" " + QuoteArgument(argument);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = out_write.get();
  startup.hStdError = err_write.get();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      working_folder.c_str(), &startup, &process)) {
    return result;
  }
  result.started = true;
  win32::UniqueHandle process_handle(process.hProcess);
  win32::UniqueHandle thread_handle(process.hThread);
  // The child holds its own copies; ours would keep the pipes open after it ends.
  out_write.reset();
  err_write.reset();

  // Both pipes are read during the wait, because a child that fills a pipe blocks in its write and
  // would not exit.
  std::thread out_reader(Drain, out_read.get(), &result.out);
  std::thread err_reader(Drain, err_read.get(), &result.err);
  if (WaitForSingleObject(process_handle.get(), timeout_ms) != WAIT_OBJECT_0) {
    result.timed_out = true;
    TerminateProcess(process_handle.get(), 255);
    // TerminateProcess only starts the ending; the exit code is final once the handle is
    // signalled.
    WaitForSingleObject(process_handle.get(), INFINITE);
  }
  // The threads append to strings inside result, so both must end before it is returned.
  out_reader.join();
  err_reader.join();
  GetExitCodeProcess(process_handle.get(), &result.exit_code);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // Steps over the line end, so a final one adds no empty line: "a\r\nb\n" gives a and b.
    pos = end + 1;
  }
  return lines;
}

}  // namespace embedding
