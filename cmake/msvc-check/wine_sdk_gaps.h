// Declarations that Microsoft's SDK and C runtime headers have and Wine's lack, for the
// check that compiles every source with clang-cl against Wine's headers. Forced into every
// source of that check only; the product never sees it.
#ifndef TILBORN_MSVC_CHECK_WINE_SDK_GAPS_H_
#define TILBORN_MSVC_CHECK_WINE_SDK_GAPS_H_

// Wine's winnt.h defines this intrinsic as an inline function when the compiler is clang,
// which clang-cl refuses as a redefinition of its own built-in; the renamed copy is unused.
#define _InterlockedCompareExchange128 tilborn_wine_InterlockedCompareExchange128

// Microsoft's time.h declares timespec for C11 and C++17; Wine's does not.
struct timespec {
  long long tv_sec;
  long tv_nsec;
};

#include <corecrt.h>

#ifdef __cplusplus
extern "C" {
#endif

// The C runtime's locale-taking conversions and character classes, and the longest multibyte
// character of the current locale, which the standard library headers use.
float __cdecl _strtof_l(const char*, char**, _locale_t);
double __cdecl _strtod_l(const char*, char**, _locale_t);
int __cdecl _isupper_l(int, _locale_t);
int __cdecl _islower_l(int, _locale_t);
int __cdecl ___mb_cur_max_func(void);
#define MB_CUR_MAX ___mb_cur_max_func()

// The secure forms of opening a file with sharing flags and of splitting a time.
errno_t __cdecl _wsopen_s(int*, const wchar_t*, int, int, int);
struct tm;
errno_t __cdecl _gmtime64_s(struct tm*, const __time64_t*);

// NaN from a text.
double __cdecl nan(const char*);
float __cdecl nanf(const char*);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The C runtime's double functions, as its math.h declares them, and the long double and
// float forms that Microsoft's math.h adds (long double is double there, as here).
extern "C" {
double __cdecl acosh(double);
double __cdecl acos(double);
double __cdecl asinh(double);
double __cdecl asin(double);
double __cdecl atanh(double);
double __cdecl atan(double);
double __cdecl cbrt(double);
double __cdecl ceil(double);
double __cdecl cosh(double);
double __cdecl cos(double);
double __cdecl erfc(double);
double __cdecl erf(double);
double __cdecl exp2(double);
double __cdecl exp(double);
double __cdecl expm1(double);
double __cdecl fabs(double);
double __cdecl floor(double);
double __cdecl lgamma(double);
double __cdecl log10(double);
double __cdecl log1p(double);
double __cdecl log2(double);
double __cdecl logb(double);
double __cdecl log(double);
double __cdecl nearbyint(double);
double __cdecl sinh(double);
double __cdecl sin(double);
double __cdecl sqrt(double);
double __cdecl tanh(double);
double __cdecl tan(double);
double __cdecl tgamma(double);
double __cdecl atan2(double, double);
double __cdecl fdim(double, double);
double __cdecl fmax(double, double);
double __cdecl fmin(double, double);
double __cdecl fmod(double, double);
double __cdecl hypot(double, double);
double __cdecl nextafter(double, double);
double __cdecl pow(double, double);
double __cdecl remainder(double, double);
double __cdecl frexp(double, int*);
double __cdecl ldexp(double, int);
double __cdecl modf(double, double*);
double __cdecl remquo(double, double, int*);
double __cdecl scalbln(double, long);
double __cdecl scalbn(double, int);
int __cdecl ilogb(double);
float __cdecl nextafterf(float, float);
}

inline long double acoshl(long double x) { return acosh(static_cast<double>(x)); }
inline long double acosl(long double x) { return acos(static_cast<double>(x)); }
inline long double asinhl(long double x) { return asinh(static_cast<double>(x)); }
inline long double asinl(long double x) { return asin(static_cast<double>(x)); }
inline long double atanhl(long double x) { return atanh(static_cast<double>(x)); }
inline long double atanl(long double x) { return atan(static_cast<double>(x)); }
inline long double cbrtl(long double x) { return cbrt(static_cast<double>(x)); }
inline long double ceill(long double x) { return ceil(static_cast<double>(x)); }
inline long double coshl(long double x) { return cosh(static_cast<double>(x)); }
inline long double cosl(long double x) { return cos(static_cast<double>(x)); }
inline long double erfcl(long double x) { return erfc(static_cast<double>(x)); }
inline long double erfl(long double x) { return erf(static_cast<double>(x)); }
inline long double exp2l(long double x) { return exp2(static_cast<double>(x)); }
inline long double expl(long double x) { return exp(static_cast<double>(x)); }
inline long double expm1l(long double x) { return expm1(static_cast<double>(x)); }
inline long double fabsl(long double x) { return fabs(static_cast<double>(x)); }
inline long double floorl(long double x) { return floor(static_cast<double>(x)); }
inline long double lgammal(long double x) { return lgamma(static_cast<double>(x)); }
inline long double log10l(long double x) { return log10(static_cast<double>(x)); }
inline long double log1pl(long double x) { return log1p(static_cast<double>(x)); }
inline long double log2l(long double x) { return log2(static_cast<double>(x)); }
inline long double logbl(long double x) { return logb(static_cast<double>(x)); }
inline long double logl(long double x) { return log(static_cast<double>(x)); }
inline long double nearbyintl(long double x) { return nearbyint(static_cast<double>(x)); }
inline long double sinhl(long double x) { return sinh(static_cast<double>(x)); }
inline long double sinl(long double x) { return sin(static_cast<double>(x)); }
inline long double sqrtl(long double x) { return sqrt(static_cast<double>(x)); }
inline long double tanhl(long double x) { return tanh(static_cast<double>(x)); }
inline long double tanl(long double x) { return tan(static_cast<double>(x)); }
inline long double tgammal(long double x) { return tgamma(static_cast<double>(x)); }
inline long double atan2l(long double x, long double y) {
  return atan2(static_cast<double>(x), static_cast<double>(y));
}
inline long double fdiml(long double x, long double y) {
  return fdim(static_cast<double>(x), static_cast<double>(y));
}
inline long double fmaxl(long double x, long double y) {
  return fmax(static_cast<double>(x), static_cast<double>(y));
}
inline long double fminl(long double x, long double y) {
  return fmin(static_cast<double>(x), static_cast<double>(y));
}
inline long double fmodl(long double x, long double y) {
  return fmod(static_cast<double>(x), static_cast<double>(y));
}
inline long double hypotl(long double x, long double y) {
  return hypot(static_cast<double>(x), static_cast<double>(y));
}
inline long double nextafterl(long double x, long double y) {
  return nextafter(static_cast<double>(x), static_cast<double>(y));
}
inline long double powl(long double x, long double y) {
  return pow(static_cast<double>(x), static_cast<double>(y));
}
inline long double remainderl(long double x, long double y) {
  return remainder(static_cast<double>(x), static_cast<double>(y));
}
inline double nexttoward(double x, long double y) { return nextafter(x, static_cast<double>(y)); }
inline long double nexttowardl(long double x, long double y) {
  return nextafter(static_cast<double>(x), static_cast<double>(y));
}
inline float nexttowardf(float x, long double y) { return nextafterf(x, static_cast<float>(y)); }
inline long double frexpl(long double x, int* exponent) {
  return frexp(static_cast<double>(x), exponent);
}
inline long double ldexpl(long double x, int exponent) {
  return ldexp(static_cast<double>(x), exponent);
}
inline long double modfl(long double x, long double* whole) {
  double part = 0;
  const double fraction = modf(static_cast<double>(x), &part);
  *whole = part;
  return fraction;
}
inline long double remquol(long double x, long double y, int* quotient) {
  return remquo(static_cast<double>(x), static_cast<double>(y), quotient);
}
inline long double scalblnl(long double x, long exponent) {
  return scalbln(static_cast<double>(x), exponent);
}
inline long double scalbnl(long double x, int exponent) {
  return scalbn(static_cast<double>(x), exponent);
}
inline int ilogbl(long double x) { return ilogb(static_cast<double>(x)); }
inline float erfcf(float x) { return static_cast<float>(erfc(x)); }
inline long double nanl(const char* tag) { return nan(tag); }

// Microsoft's standard library reads floating-point numbers with std::from_chars; libc++ 14,
// whose headers stand in for it here, does not have those overloads yet.
#include <charconv>

namespace std {
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);
}  // namespace std

#endif  // __cplusplus

#endif  // TILBORN_MSVC_CHECK_WINE_SDK_GAPS_H_
