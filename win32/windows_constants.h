#ifndef WIN32_WINDOWS_CONSTANTS_H_
#define WIN32_WINDOWS_CONSTANTS_H_

#include <windows.h>

namespace win32 {

// DWMWA_USE_IMMERSIVE_DARK_MODE: the window attribute, a 4-byte BOOL, that draws a window's
// frame dark. Older mingw-w64 headers do not name it.
constexpr DWORD kDarkModeAttribute = 20;

// Where Windows keeps the user's choice of a light or dark theme for applications: a DWORD,
// 0 for dark, read from HKEY_CURRENT_USER.
constexpr wchar_t kThemeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

}  // namespace win32

#endif  // WIN32_WINDOWS_CONSTANTS_H_
