#ifndef EMBEDDING_MONITOR_DPI_H_
#define EMBEDDING_MONITOR_DPI_H_

#include <windows.h>

namespace embedding {

// The effective DPI of a monitor as the system reports it; 96 when it cannot be told.
UINT MonitorDpi(HMONITOR monitor);

}  // namespace embedding

#endif  // EMBEDDING_MONITOR_DPI_H_
