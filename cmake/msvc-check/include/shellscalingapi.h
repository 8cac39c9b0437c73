// shellscalingapi.h for the Microsoft-front-end check: Wine's, with its functions declared with
// C linkage, as Microsoft's header declares them (STDAPI). Wine's copy declares them for C++
// with C++ linkage, so a call would name a decorated symbol that shcore.dll does not export.
// Found before Wine's headers by that check only; the product never sees it.
#ifndef TILBORN_MSVC_CHECK_SHELLSCALINGAPI_H_
#define TILBORN_MSVC_CHECK_SHELLSCALINGAPI_H_

#include <shtypes.h>

#ifdef __cplusplus
extern "C" {
#endif
#include_next <shellscalingapi.h>
#ifdef __cplusplus
}
#endif

#endif  // TILBORN_MSVC_CHECK_SHELLSCALINGAPI_H_
