// The C runtime functions that Microsoft's headers mark deprecated (warning C4996, an error
// under /WX) and Wine's do not, marked deprecated here so that a call to one fails the check
// that compiles every source with clang-cl, as it would fail a Visual Studio build. Forced into
// every source of that check only; the product never sees it. Each line names the form that
// Microsoft's headers point to instead. The table holds the functions that sources of this
// kind could call (files, the environment, error texts, times, strings, formatting and the
// POSIX names); the same declarations as Wine's, with the attribute added.
#ifndef TILBORN_MSVC_CHECK_UCRT_DEPRECATIONS_H_
#define TILBORN_MSVC_CHECK_UCRT_DEPRECATIONS_H_

#include <corecrt.h>
#include <stdarg.h>

#define TILBORN_UCRT_DEPRECATED(instead) \
  __declspec(deprecated("deprecated by Microsoft's C runtime (C4996): use " instead))

#ifdef __cplusplus
extern "C" {
#endif

// Wine's headers define these inline, and an attribute must come before the definition, so
// they are declared before those headers are read.
struct tm;
struct _iobuf;
TILBORN_UCRT_DEPRECATED("ctime_s") static inline char* ctime(const time_t*);
TILBORN_UCRT_DEPRECATED("gmtime_s") static inline struct tm* gmtime(const time_t*);
TILBORN_UCRT_DEPRECATED("localtime_s") static inline struct tm* localtime(const time_t*);
TILBORN_UCRT_DEPRECATED("scanf_s") static inline int __cdecl scanf(const char*, ...);
TILBORN_UCRT_DEPRECATED("fscanf_s")
static inline int __cdecl fscanf(struct _iobuf*, const char*, ...);
TILBORN_UCRT_DEPRECATED("sscanf_s") static inline int __cdecl sscanf(const char*, const char*, ...);
TILBORN_UCRT_DEPRECATED("sprintf_s") static inline int __cdecl sprintf(char*, const char*, ...);
TILBORN_UCRT_DEPRECATED("vsprintf_s")
static inline int __cdecl vsprintf(char*, const char*, va_list);
TILBORN_UCRT_DEPRECATED("_snprintf_s")
static inline int __cdecl _snprintf(char*, size_t, const char*, ...);
TILBORN_UCRT_DEPRECATED("_vsnprintf_s")
static inline int __cdecl _vsnprintf(char*, size_t, const char*, va_list);
TILBORN_UCRT_DEPRECATED("_snwprintf_s")
static inline int __cdecl _snwprintf(wchar_t*, size_t, const wchar_t*, ...);

// The POSIX names, which Microsoft's headers deprecate for their ISO-conformant ones (also
// defined inline by Wine's).
TILBORN_UCRT_DEPRECATED("_access") static inline int access(const char*, int);
TILBORN_UCRT_DEPRECATED("_chdir") static inline int chdir(const char*);
TILBORN_UCRT_DEPRECATED("_close") static inline int close(int);
TILBORN_UCRT_DEPRECATED("_creat") static inline int creat(const char*, int);
TILBORN_UCRT_DEPRECATED("_dup") static inline int dup(int);
TILBORN_UCRT_DEPRECATED("_dup2") static inline int dup2(int, int);
TILBORN_UCRT_DEPRECATED("_fdopen") static inline struct _iobuf* fdopen(int, const char*);
TILBORN_UCRT_DEPRECATED("_fileno") static inline int fileno(struct _iobuf*);
TILBORN_UCRT_DEPRECATED("_getcwd") static inline char* getcwd(char*, int);
TILBORN_UCRT_DEPRECATED("_isatty") static inline int isatty(int);
TILBORN_UCRT_DEPRECATED("_lseek") static inline __msvcrt_long lseek(int, __msvcrt_long, int);
TILBORN_UCRT_DEPRECATED("_mkdir") static inline int mkdir(const char*);
TILBORN_UCRT_DEPRECATED("_putenv") static inline int putenv(const char*);
TILBORN_UCRT_DEPRECATED("_read") static inline int read(int, void*, unsigned int);
TILBORN_UCRT_DEPRECATED("_rmdir") static inline int rmdir(const char*);
TILBORN_UCRT_DEPRECATED("_strdup") static inline char* strdup(const char*);
TILBORN_UCRT_DEPRECATED("_stricmp") static inline int stricmp(const char*, const char*);
TILBORN_UCRT_DEPRECATED("_strnicmp") static inline int strnicmp(const char*, const char*, size_t);
TILBORN_UCRT_DEPRECATED("_umask") static inline int umask(int);
TILBORN_UCRT_DEPRECATED("_unlink") static inline int unlink(const char*);
TILBORN_UCRT_DEPRECATED("_wcsdup") static inline wchar_t* wcsdup(const wchar_t*);
TILBORN_UCRT_DEPRECATED("_write") static inline int write(int, const void*, unsigned int);

#ifdef __cplusplus
}
#endif

#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

// Files and streams.
TILBORN_UCRT_DEPRECATED("tmpfile_s") _ACRTIMP FILE* __cdecl tmpfile(void);
TILBORN_UCRT_DEPRECATED("tmpnam_s") _ACRTIMP char* __cdecl tmpnam(char*);
TILBORN_UCRT_DEPRECATED("_wtmpnam_s") _ACRTIMP wchar_t* __cdecl _wtmpnam(wchar_t*);
// libc++ 19's <fstream>, which stands in here for Microsoft's standard library (that one calls
// none of these), opens and buffers its files with fopen, _wfopen and setbuf in the header, and
// clang 19 reports their deprecation there at every use of a file stream, system header or not.
// With that library the three are left unmarked for C++; libc++ 14 (Debian 12) keeps them.
#if !defined(__cplusplus) || __clang_major__ < 19
TILBORN_UCRT_DEPRECATED("fopen_s") _ACRTIMP FILE* __cdecl fopen(const char*, const char*);
TILBORN_UCRT_DEPRECATED("_wfopen_s") _ACRTIMP FILE* __cdecl _wfopen(const wchar_t*, const wchar_t*);
TILBORN_UCRT_DEPRECATED("setvbuf") _ACRTIMP void __cdecl setbuf(FILE*, char*);
#endif
TILBORN_UCRT_DEPRECATED("freopen_s")
_ACRTIMP FILE* __cdecl freopen(const char*, const char*, FILE*);
TILBORN_UCRT_DEPRECATED("_wfreopen_s")
_ACRTIMP FILE* __cdecl _wfreopen(const wchar_t*, const wchar_t*, FILE*);
TILBORN_UCRT_DEPRECATED("_sopen_s") _ACRTIMP int __cdecl _open(const char*, int, ...);
TILBORN_UCRT_DEPRECATED("_wsopen_s") _ACRTIMP int __cdecl _wopen(const wchar_t*, int, ...);
TILBORN_UCRT_DEPRECATED("_sopen_s") _ACRTIMP int __cdecl _sopen(const char*, int, int, ...);
TILBORN_UCRT_DEPRECATED("_wsopen_s") _ACRTIMP int __cdecl _wsopen(const wchar_t*, int, int, ...);
TILBORN_UCRT_DEPRECATED("_mktemp_s") _ACRTIMP char* __cdecl _mktemp(char*);
TILBORN_UCRT_DEPRECATED("_wmktemp_s") _ACRTIMP wchar_t* __cdecl _wmktemp(wchar_t*);

// The environment and error texts.
TILBORN_UCRT_DEPRECATED("_dupenv_s") _ACRTIMP char* __cdecl getenv(const char*);
TILBORN_UCRT_DEPRECATED("_wdupenv_s") _ACRTIMP wchar_t* __cdecl _wgetenv(const wchar_t*);
TILBORN_UCRT_DEPRECATED("strerror_s") _ACRTIMP char* __cdecl strerror(int);
TILBORN_UCRT_DEPRECATED("_strerror_s") _ACRTIMP char* __cdecl _strerror(const char*);

// Times.
TILBORN_UCRT_DEPRECATED("asctime_s") _ACRTIMP char* __cdecl asctime(const struct tm*);
TILBORN_UCRT_DEPRECATED("_ctime64_s") _ACRTIMP char* __cdecl _ctime64(const __time64_t*);
TILBORN_UCRT_DEPRECATED("_gmtime64_s") _ACRTIMP struct tm* __cdecl _gmtime64(const __time64_t*);
TILBORN_UCRT_DEPRECATED("_localtime64_s")
_ACRTIMP struct tm* __cdecl _localtime64(const __time64_t*);

// Strings and formatting into a buffer of unstated size.
TILBORN_UCRT_DEPRECATED("strcpy_s") _ACRTIMP char* __cdecl strcpy(char*, const char*);
TILBORN_UCRT_DEPRECATED("strcat_s") _ACRTIMP char* __cdecl strcat(char*, const char*);
TILBORN_UCRT_DEPRECATED("strncpy_s") _ACRTIMP char* __cdecl strncpy(char*, const char*, size_t);
TILBORN_UCRT_DEPRECATED("strncat_s") _ACRTIMP char* __cdecl strncat(char*, const char*, size_t);
TILBORN_UCRT_DEPRECATED("strtok_s") _ACRTIMP char* __cdecl strtok(char*, const char*);
TILBORN_UCRT_DEPRECATED("wcscpy_s") _ACRTIMP wchar_t* __cdecl wcscpy(wchar_t*, const wchar_t*);
TILBORN_UCRT_DEPRECATED("wcscat_s") _ACRTIMP wchar_t* __cdecl wcscat(wchar_t*, const wchar_t*);
TILBORN_UCRT_DEPRECATED("wcsncpy_s")
_ACRTIMP wchar_t* __cdecl wcsncpy(wchar_t*, const wchar_t*, size_t);
TILBORN_UCRT_DEPRECATED("mbstowcs_s")
_ACRTIMP size_t __cdecl mbstowcs(wchar_t*, const char*, size_t);
TILBORN_UCRT_DEPRECATED("wcstombs_s")
_ACRTIMP size_t __cdecl wcstombs(char*, const wchar_t*, size_t);
TILBORN_UCRT_DEPRECATED("_itoa_s") _ACRTIMP char* __cdecl _itoa(int, char*, int);

#ifdef __cplusplus
}
#endif

#endif  // TILBORN_MSVC_CHECK_UCRT_DEPRECATIONS_H_
