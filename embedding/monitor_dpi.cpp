#include "embedding/monitor_dpi.h"

#include <shellscalingapi.h>

#include "win32/scoped_get_dc.h"

namespace embedding {

namespace {

constexpr UINT kDefaultDpi = 96;

// Systems without per-monitor DPI still know the DPI of the screen's device context.
UINT ScreenDpi() {
  const win32::ScopedGetDC screen(nullptr);
  if (screen.get() == nullptr) {
    return kDefaultDpi;
  }
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

UINT MonitorDpi(HMONITOR monitor) {
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (monitor != nullptr &&
      SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) && dpi_x > 0) {
    return dpi_x;
  }
  return ScreenDpi();
}

}  // namespace embedding
