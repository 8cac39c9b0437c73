// The exported C interface of the embedding: thin calls into the classes that do the work.

#include "embedding/flutter_windows.h"

#include "embedding/monitor_dpi.h"

UINT FlutterDesktopGetDpiForMonitor(HMONITOR monitor) { return embedding::MonitorDpi(monitor); }
