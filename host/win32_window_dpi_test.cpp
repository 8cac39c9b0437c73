// Opens windows at the DPIs that Wine takes from "LogPixels". Wine reads that value once per
// process, so each DPI is set in the registry and a fresh probe program opens the window.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "embedding/child_process.h"
#include "embedding/test_bundle.h"
#include "host/scoped_registry_value.h"

namespace {

TEST(Win32WindowDpiTest, OpenScalesTheGeometryToTheMonitorDpi) {
  struct Case {
    DWORD dpi;
    std::vector<std::wstring> logical;  // x y width height
    const char* physical;
  };
  const std::vector<std::wstring> host_geometry = {L"10", L"10", L"1180", L"700"};
  const Case cases[] = {
      {96, host_geometry, "10 10 1180 700"},
      {120, host_geometry, "12 12 1475 875"},
      {144, host_geometry, "15 15 1770 1050"},
      {168, host_geometry, "17 17 2065 1225"},
      {192, host_geometry, "20 20 2360 1400"},
      // Negative coordinates truncate toward zero: -6.25 gives -6.
      {120, {L"-5", L"-5", L"400", L"300"}, "-6 -6 500 375"},
  };
  const std::wstring folder = embedding::ExecutableFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " DPI, expecting " + c.physical);
    embedding::ChildResult result;
    {
      // Set only while the probe runs, so other programs of the same Wine prefix see the
      // usual DPI again at once.
      ScopedRegistryValue log_pixels(L"Control Panel\\Desktop", L"LogPixels");
      ASSERT_TRUE(log_pixels.SetDword(c.dpi));
      result =
          embedding::RunChild(folder + L"\\win32_window_dpi_probe.exe", c.logical, folder, 30000);
    }
    EXPECT_EQ(result.exit_code, 0u) << result.err;
    EXPECT_EQ(embedding::Lines(result.out), std::vector<std::string>{c.physical});
  }
}

}  // namespace
