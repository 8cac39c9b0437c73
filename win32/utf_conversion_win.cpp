#include <windows.h>

#include <climits>

#include "win32/utf_conversion.h"

namespace win32 {
namespace {

// Asks `call` for the size first and converts into a buffer of that size. A failure of either
// call leaves its reason in GetLastError(), which the callers of the refusing forms report.
// `call(source, length, target, capacity)` is MultiByteToWideChar or WideCharToMultiByte.
template <typename To, typename From, typename Call>
std::optional<To> Convert(From text, Call call) {
  if (text.empty()) return To();
  if (text.size() > INT_MAX) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return std::nullopt;
  }
  const int length = static_cast<int>(text.size());
  const int needed = call(text.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  To converted(static_cast<size_t>(needed), typename To::value_type());
  const int written = call(text.data(), length, converted.data(), needed);
  if (written <= 0) return std::nullopt;
  converted.resize(static_cast<size_t>(written));
  return converted;
}

std::optional<std::wstring> ToUtf16(std::string_view text, DWORD flags) {
  return Convert<std::wstring>(
      text, [flags](const char* source, int length, wchar_t* target, int capacity) {
        return MultiByteToWideChar(CP_UTF8, flags, source, length, target, capacity);
      });
}

std::optional<std::string> ToUtf8(std::wstring_view text, DWORD flags) {
  return Convert<std::string>(text, [flags](const wchar_t* source, int length, char* target,
                                            int capacity) {
    return WideCharToMultiByte(CP_UTF8, flags, source, length, target, capacity, nullptr, nullptr);
  });
}

}  // namespace

std::optional<std::wstring> Utf8ToUtf16RefusingInvalid(std::string_view text) {
  return ToUtf16(text, MB_ERR_INVALID_CHARS);
}

std::optional<std::string> Utf16ToUtf8RefusingInvalid(std::wstring_view text) {
  return ToUtf8(text, WC_ERR_INVALID_CHARS);
}

// Without the error flags both calls replace what they cannot read with U+FFFD.
std::wstring Utf8ToUtf16ReplacingInvalid(std::string_view text) {
  return ToUtf16(text, 0).value_or(std::wstring());
}

std::string Utf16ToUtf8ReplacingInvalid(std::wstring_view text) {
  return ToUtf8(text, 0).value_or(std::string());
}

}  // namespace win32
