// Declarations that Microsoft's SDK and C runtime headers have and Wine's lack, for the
// check that compiles every source with clang-cl against Wine's headers. Forced into every
// source of that check only; the product never sees it.
#ifndef TILBORN_MSVC_CHECK_WINE_SDK_GAPS_H_
#define TILBORN_MSVC_CHECK_WINE_SDK_GAPS_H_

// Wine's winnt.h defines this intrinsic as an inline function when the compiler is clang,
// which clang-cl refuses as a redefinition of its own built-in; the renamed copy is unused.
#define _InterlockedCompareExchange128 tilborn_wine_InterlockedCompareExchange128

// The two kinds of object that GetGuiResources counts, which Wine's winuser.h does not name.
#define GR_GDIOBJECTS 0
#define GR_USEROBJECTS 1

// Microsoft's time.h declares timespec for C11 and C++17; Wine's does from version 9 on
// (cmake/clang-cl-check.cmake tells).
#ifndef TILBORN_WINE_DECLARES_TIMESPEC
struct timespec {
  long long tv_sec;
  long tv_nsec;
};
#endif

#include <corecrt.h>

// The debug report modes and files of Microsoft's crtdbg.h, and the report file's setter, which
// a release build compiles to nothing (FlatBuffers' library sets them up).
typedef void* _HFILE;
#define _CRTDBG_MODE_FILE 0x1
#define _CRTDBG_MODE_DEBUG 0x2
#define _CRTDBG_MODE_WNDW 0x4
#define _CRTDBG_FILE_STDOUT ((_HFILE)(-5))
#define _CrtSetReportFile(type, file) ((_HFILE)0)

#ifdef __cplusplus
extern "C" {
#endif

// The C runtime's locale-taking conversions and character classes, and the longest multibyte
// character of the current locale, which the standard library headers use. Imported from the
// runtime's DLL as Microsoft's headers (and Wine's from version 10, which have some of them)
// declare them.
_ACRTIMP float __cdecl _strtof_l(const char*, char**, _locale_t);
_ACRTIMP double __cdecl _strtod_l(const char*, char**, _locale_t);
_ACRTIMP int __cdecl _isupper_l(int, _locale_t);
_ACRTIMP int __cdecl _islower_l(int, _locale_t);
_ACRTIMP int __cdecl ___mb_cur_max_func(void);
#define MB_CUR_MAX ___mb_cur_max_func()

// The secure forms of opening a file with sharing flags and of splitting a time.
_ACRTIMP errno_t __cdecl _wsopen_s(int*, const wchar_t*, int, int, int);
struct tm;
_ACRTIMP errno_t __cdecl _gmtime64_s(struct tm*, const __time64_t*);

// NaN from a text, and the complementary error function.
_ACRTIMP double __cdecl nan(const char*);
_ACRTIMP float __cdecl nanf(const char*);
_ACRTIMP double __cdecl erfc(double);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
// The long double forms of the C runtime's math functions, and the float forms of two.
// Nothing in this check links, so declarations are all that is needed.
long double __cdecl acoshl(long double);
long double __cdecl acosl(long double);
long double __cdecl asinhl(long double);
long double __cdecl asinl(long double);
long double __cdecl atanhl(long double);
long double __cdecl atanl(long double);
long double __cdecl cbrtl(long double);
long double __cdecl ceill(long double);
long double __cdecl coshl(long double);
long double __cdecl cosl(long double);
long double __cdecl erfcl(long double);
long double __cdecl erfl(long double);
long double __cdecl exp2l(long double);
long double __cdecl expl(long double);
long double __cdecl expm1l(long double);
long double __cdecl fabsl(long double);
long double __cdecl floorl(long double);
long double __cdecl lgammal(long double);
long double __cdecl log10l(long double);
long double __cdecl log1pl(long double);
long double __cdecl log2l(long double);
long double __cdecl logbl(long double);
long double __cdecl logl(long double);
long double __cdecl nearbyintl(long double);
long double __cdecl sinhl(long double);
long double __cdecl sinl(long double);
long double __cdecl sqrtl(long double);
long double __cdecl tanhl(long double);
long double __cdecl tanl(long double);
long double __cdecl tgammal(long double);
long double __cdecl atan2l(long double, long double);
long double __cdecl fdiml(long double, long double);
long double __cdecl fmaxl(long double, long double);
long double __cdecl fminl(long double, long double);
long double __cdecl fmodl(long double, long double);
long double __cdecl hypotl(long double, long double);
long double __cdecl nextafterl(long double, long double);
long double __cdecl nexttowardl(long double, long double);
long double __cdecl powl(long double, long double);
long double __cdecl remainderl(long double, long double);
long double __cdecl frexpl(long double, int*);
long double __cdecl ldexpl(long double, int);
long double __cdecl modfl(long double, long double*);
long double __cdecl remquol(long double, long double, int*);
long double __cdecl scalblnl(long double, long);
long double __cdecl scalbnl(long double, int);
long double __cdecl nanl(const char*);
int __cdecl ilogbl(long double);
double __cdecl nexttoward(double, long double);
float __cdecl nexttowardf(float, long double);
float __cdecl erfcf(float);
}

// Microsoft's standard library reads floating-point numbers with std::from_chars; libc++ 14
// and 19, whose headers stand in for it here, do not have those overloads yet. <charconv> is
// C++17's (libc++ 19 declares nothing in it before), and CMake's compiler probe compiles as
// C++14.
#if _MSVC_LANG >= 201703L
#include <charconv>

namespace std {
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);
}  // namespace std
#endif

#endif  // __cplusplus

#endif  // TILBORN_MSVC_CHECK_WINE_SDK_GAPS_H_
