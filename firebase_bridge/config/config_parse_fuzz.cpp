// Arbitrary text through the configuration parser: every input is either accepted or
// refused with its log line, never a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "firebase_bridge/config/config_loader.h"
#include "firebase_bridge/log/system_logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Log lines go nowhere; the parser reads up to the first NUL as a file's text would.
  static std::FILE* sink = [] {
    std::FILE* null_device = std::fopen("/dev/null", "w");
    firebase::SystemLogger::Instance().SetOutputForTesting(null_device);
    return null_device;
  }();
  (void)sink;
  const std::string text(reinterpret_cast<const char*>(data), size);
  firebase::FirebaseAppOptions options;
  firebase::ParseConfigText(text.c_str(), options);
  return 0;
}
