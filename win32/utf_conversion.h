#ifndef WIN32_UTF_CONVERSION_H_
#define WIN32_UTF_CONVERSION_H_

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// UTF-8 <-> UTF-16, the text of the bridge and the text of Win32. Every character is kept,
// embedded NULs too; empty text converts to empty text.
//
// Two ways with text that is not valid in its encoding (bytes that are no UTF-8, an unpaired
// surrogate):
//   ...RefusingInvalid  converts nothing and gives no value, with GetLastError() telling why
//                       (ERROR_NO_UNICODE_TRANSLATION for invalid text). For names of files
//                       and folders and for values handed on: two different inputs never
//                       become one result.
//   ...ReplacingInvalid puts U+FFFD in place of each invalid part and always gives text. For
//                       text only shown or written out, where something readable beats nothing.
// Text longer than the system calls take (more than INT_MAX units) is refused, or, when
// replacing, gives empty text.

std::optional<std::wstring> Utf8ToUtf16RefusingInvalid(std::string_view text);
std::optional<std::string> Utf16ToUtf8RefusingInvalid(std::wstring_view text);

std::wstring Utf8ToUtf16ReplacingInvalid(std::string_view text);
std::string Utf16ToUtf8ReplacingInvalid(std::wstring_view text);

}  // namespace win32

#endif  // WIN32_UTF_CONVERSION_H_
