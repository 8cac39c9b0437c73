#include "host/command_line.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>
#include <string_view>

#include "win32/unique_memory.h"
#include "win32/utf_conversion.h"

namespace {

// Longest element we convert, in UTF-16 code units; the rest of an element is not looked at.
constexpr size_t kMaxConvertedUnits = 0x7FFF;

}  // namespace

std::vector<std::string> CollectArguments() { return CollectArguments(GetCommandLineW()); }

std::vector<std::string> CollectArguments(const wchar_t* command_line) {
  std::vector<std::string> arguments;
  int count = 0;
  const win32::UniqueLocalMem<LPWSTR> argv(CommandLineToArgvW(command_line, &count));
  if (!argv) {
    return arguments;
  }
  // Element 0 names the executable; the Dart side gets only what follows it.
  for (int i = 1; i < count; ++i) {
    arguments.push_back(WideToUtf8(argv.get()[i]));
  }
  return arguments;
}

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) {
    return std::string();
  }
  // An unpaired surrogate (also one left by the length cut) makes the whole element empty
  // rather than a silent replacement character: the Dart side never gets altered text.
  return win32::Utf16ToUtf8RefusingInvalid(
             std::wstring_view(text, wcsnlen(text, kMaxConvertedUnits)))
      .value_or(std::string());
}
