#include "host/command_line.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>
#include <memory>

namespace {

// Longest element we convert, in UTF-16 code units; the rest of an element is not looked at.
constexpr size_t kMaxConvertedUnits = 0x7FFF;

struct LocalFreeDeleter {
  void operator()(LPWSTR* block) const { LocalFree(block); }
};
using ArgvBlock = std::unique_ptr<LPWSTR[], LocalFreeDeleter>;

}  // namespace

std::vector<std::string> CollectArguments() { return CollectArguments(GetCommandLineW()); }

std::vector<std::string> CollectArguments(const wchar_t* command_line) {
  std::vector<std::string> arguments;
  int count = 0;
  ArgvBlock argv(CommandLineToArgvW(command_line, &count));
  if (!argv) {
    return arguments;
  }
  // Element 0 names the executable; the Dart side gets only what follows it.
  for (int i = 1; i < count; ++i) {
    arguments.push_back(WideToUtf8(argv[i]));
  }
  return arguments;
}

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) {
    return std::string();
  }
  const int units = static_cast<int>(wcsnlen(text, kMaxConvertedUnits));
  // WC_ERR_INVALID_CHARS makes an unpaired surrogate (also one left by the length cut) a
  // failure instead of a silent replacement character.
  const int size =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0, nullptr, nullptr);
  if (size == 0) {
    return std::string();
  }
  std::string utf8(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, utf8.data(), size, nullptr,
                          nullptr) == 0) {
    return std::string();
  }
  return utf8;
}
