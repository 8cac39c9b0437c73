// Attaches a debug console whose streams may fail to reopen, then writes through every route
// the program's output takes: printf, fwrite, the C++ streams, the process log and the bare
// descriptors. Run by debug_console_test, which reads what arrived.
//
//   debug_console_probe OUT ERR
//
// OUT and ERR stand for the console of standard output and standard error: a file, where that
// stream's reopen succeeds, or "fail", where it is reopened on a path that cannot be opened,
// which leaves the stream closed as a failed reopen on the console does.

#include <io.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "firebase_bridge/log/system_logger.h"
#include "host/debug_console.h"

namespace {

constexpr char kFail[] = "fail";
// A file in a folder that does not exist.
constexpr char kUnopenablePath[] = "Z:\\tilborn-no-such-folder\\console";

void WriteDescriptor(int descriptor, const char* text) {
  _write(descriptor, text, static_cast<unsigned>(std::strlen(text)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: debug_console_probe OUT|fail ERR|fail\n");
    return 2;
  }
  const std::string out_target = argv[1];
  const std::string err_target = argv[2];
  ConsoleCalls calls = ConsoleCalls::System();
  calls.alloc_console = [] { return true; };
  const auto system_reopen = calls.reopen;
  calls.reopen = [&](const char*, const char* mode, FILE* stream) {
    const std::string& target = stream == stdout ? out_target : err_target;
    return system_reopen(target == kFail ? kUnopenablePath : target.c_str(), mode, stream);
  };
  AttachDebugConsole(calls);

  std::printf("printf out\n");
  std::fwrite("fwrite out\n", 1, 11, stdout);
  std::cout << "cout out" << std::endl;
  firebase::SystemLogger::Instance().Log(firebase::kLogLevelInfo, "log %s", "out");
  std::fflush(stdout);
  WriteDescriptor(1, "write out\n");
  std::fprintf(stderr, "fprintf err\n");
  std::fwrite("fwrite err\n", 1, 11, stderr);
  std::cerr << "cerr err" << std::endl;
  std::fflush(stderr);
  WriteDescriptor(2, "write err\n");
  return 0;
}
