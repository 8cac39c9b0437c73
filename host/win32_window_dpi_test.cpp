// Opens windows at the DPIs that Wine takes from "LogPixels". Wine reads that value once per
// process, so each DPI is set in the registry and a fresh probe program opens the window.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/scoped_registry_value.h"

namespace {

// Owns a kernel handle.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  ~UniqueHandle() {
    if (handle_ != nullptr) {
      CloseHandle(handle_);
    }
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void reset() {
    if (handle_ != nullptr) {
      CloseHandle(handle_);
    }
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

std::wstring ProbePath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + L"win32_window_dpi_probe.exe";
}

struct ProbeResult {
  DWORD exit_code = 0;
  std::string output;
};

// Runs the probe with `arguments` and collects its standard output.
ProbeResult RunProbe(const std::wstring& arguments) {
  ProbeResult result;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  UniqueHandle read_end;
  UniqueHandle write_end;
  if (!CreatePipe(read_end.out(), write_end.out(), &inherit, 0)) {
    ADD_FAILURE() << "CreatePipe failed";
    return result;
  }
  SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end.get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + ProbePath() + L"\" " + arguments;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    ADD_FAILURE() << "cannot start the probe, error " << GetLastError();
    return result;
  }
  UniqueHandle process_handle;
  *process_handle.out() = process.hProcess;
  CloseHandle(process.hThread);
  write_end.reset();

  char buffer[256];
  DWORD read = 0;
  while (ReadFile(read_end.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    result.output.append(buffer, read);
  }
  // The probe's standard output is in text mode.
  while (!result.output.empty() && (result.output.back() == '\n' || result.output.back() == '\r')) {
    result.output.pop_back();
  }
  WaitForSingleObject(process_handle.get(), INFINITE);
  GetExitCodeProcess(process_handle.get(), &result.exit_code);
  return result;
}

TEST(Win32WindowDpiTest, OpenScalesTheGeometryToTheMonitorDpi) {
  struct Case {
    DWORD dpi;
    const wchar_t* logical;  // x y width height
    const char* physical;
  };
  const Case cases[] = {
      {96, L"10 10 1180 700", "10 10 1180 700"},
      {120, L"10 10 1180 700", "12 12 1475 875"},
      {144, L"10 10 1180 700", "15 15 1770 1050"},
      {168, L"10 10 1180 700", "17 17 2065 1225"},
      {192, L"10 10 1180 700", "20 20 2360 1400"},
      // Negative coordinates truncate toward zero: -6.25 gives -6.
      {120, L"-5 -5 400 300", "-6 -6 500 375"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " DPI");
    ProbeResult result;
    {
      // Set only while the probe runs, so other programs of the same Wine prefix see the
      // usual DPI again at once.
      ScopedRegistryValue log_pixels(L"Control Panel\\Desktop", L"LogPixels");
      ASSERT_TRUE(log_pixels.SetDword(c.dpi));
      result = RunProbe(c.logical);
    }
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(result.output, c.physical);
  }
}

}  // namespace
