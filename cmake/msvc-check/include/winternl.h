// winternl.h for the Microsoft-front-end check: Wine's, with SYSTEM_PROCESS_INFORMATION laid
// out as Microsoft's header declares it. Wine's public copy hides the thread count and the
// image name behind reserved bytes, where Microsoft's names them NumberOfThreads and
// ImageName. Found before Wine's headers by that check only; the product never sees it.
#ifndef TILBORN_MSVC_CHECK_WINTERNL_H_
#define TILBORN_MSVC_CHECK_WINTERNL_H_

#define _SYSTEM_PROCESS_INFORMATION tilborn_wine_SYSTEM_PROCESS_INFORMATION_
#define SYSTEM_PROCESS_INFORMATION tilborn_wine_SYSTEM_PROCESS_INFORMATION
#define PSYSTEM_PROCESS_INFORMATION tilborn_wine_PSYSTEM_PROCESS_INFORMATION
#include_next <winternl.h>
#undef _SYSTEM_PROCESS_INFORMATION
#undef SYSTEM_PROCESS_INFORMATION
#undef PSYSTEM_PROCESS_INFORMATION

typedef struct _SYSTEM_PROCESS_INFORMATION {
  ULONG NextEntryOffset;
  ULONG NumberOfThreads;
  BYTE Reserved1[48];
  UNICODE_STRING ImageName;
  LONG BasePriority;
  HANDLE UniqueProcessId;
  PVOID Reserved2;
  ULONG HandleCount;
  ULONG SessionId;
  PVOID Reserved3;
  SIZE_T PeakVirtualSize;
  SIZE_T VirtualSize;
  ULONG Reserved4;
  SIZE_T PeakWorkingSetSize;
  SIZE_T WorkingSetSize;
  PVOID Reserved5;
  SIZE_T QuotaPagedPoolUsage;
  PVOID Reserved6;
  SIZE_T QuotaNonPagedPoolUsage;
  SIZE_T PagefileUsage;
  SIZE_T PeakPagefileUsage;
  SIZE_T PrivatePageCount;
  LARGE_INTEGER Reserved7[6];
} SYSTEM_PROCESS_INFORMATION, *PSYSTEM_PROCESS_INFORMATION;

#endif  // TILBORN_MSVC_CHECK_WINTERNL_H_
