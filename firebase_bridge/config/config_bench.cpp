// Loading a large real-world configuration file, and asking for an app that exists already.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "firebase_bridge/app/app_registry.h"
#include "firebase_bridge/app/library_registry.h"
#include "firebase_bridge/config/config_loader.h"
#include "firebase_bridge/heartbeat/app_data_directory.h"
#include "firebase_bridge/log/system_logger.h"

namespace firebase {
namespace {

// A folder of its own for the benchmark's files, made the working directory while alive.
class BenchFolder {
 public:
  BenchFolder() : previous_(std::filesystem::current_path()) {
    path_ = std::filesystem::temp_directory_path() /
            ("tilborn-config-bench-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~BenchFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// One Android client as the Firebase console writes it, with OAuth clients, an API key and
// services the loader skips or does not use.
std::string Client(int index) {
  const std::string n = std::to_string(index);
  return R"(
    {
      "client_info": {
        "mobilesdk_app_id": "1:296120793014:android:34d2ba8d355ca9259a73)" +
         n + R"(",
        "android_client_info": {
          "package_name": "org.example.flavor)" +
         n + R"("
        }
      },
      "oauth_client": [
        {
          "client_id": "296120793014-8l3acuf7qvvesvqngoc06j2nk2v0bh)" +
         n + R"(.apps.googleusercontent.com",
          "client_type": 1,
          "android_info": {
            "package_name": "org.example.flavor)" +
         n + R"(",
            "certificate_hash": "31925a716fbd481160d6e004e026cf68794c72c7"
          }
        },
        {
          "client_id": "296120793014-5e0h6d26fjvnfvfb97b1i5aa7nedcp)" +
         n + R"(.apps.googleusercontent.com",
          "client_type": 3
        }
      ],
      "api_key": [
        {
          "current_key": "AIzaSyC7m9NhFXHiUPryquw7PecqFO0d9YPr)" +
         n + R"("
        }
      ],
      "services": {
        "analytics_service": {
          "status": 2,
          "analytics_property": { "tracking_id": "UA-91951913-)" +
         n + R"(" }
        },
        "appinvite_service": {
          "status": 2,
          "other_platform_oauth_client": [
            {
              "client_id": "296120793014-5e0h6d26fjvnfvfb97b1i5aa7nedcp)" +
         n + R"(.apps.googleusercontent.com",
              "client_type": 3
            }
          ]
        },
        "ads_service": { "status": 2 }
      }
    })";
}

// About 500 KB: a project with many flavours of one app, still below the 512,000-byte cap.
std::string LargeConfigFile(int& clients) {
  std::string text = R"({
  "project_info": {
    "project_number": "296120793014",
    "firebase_url": "https://pushnotifications-73c5e.firebaseio.com",
    "project_id": "pushnotifications-73c5e",
    "storage_bucket": "pushnotifications-73c5e.appspot.com"
  },
  "client": [)";
  for (clients = 0; text.size() < 500000 - 2000; ++clients) {
    if (clients > 0) text += ",";
    text += Client(clients);
  }
  text += "\n  ],\n  \"configuration_version\": \"1\"\n}\n";
  return text;
}

void BM_LoadDefaultOptions(benchmark::State& state) {
  BenchFolder folder;
  int clients = 0;
  const std::string text = LargeConfigFile(clients);
  std::ofstream(folder.path() / "google-services-desktop.json", std::ios::binary) << text;
  for (auto _ : state) {
    FirebaseAppOptions options;
    if (!LoadDefaultOptions(options)) state.SkipWithError("the configuration file was refused");
    benchmark::DoNotOptimize(options);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["file_bytes"] = static_cast<double>(text.size());
  state.counters["clients"] = clients;
}
BENCHMARK(BM_LoadDefaultOptions)->Unit(benchmark::kMillisecond);

void BM_CreateAppThatExists(benchmark::State& state) {
  BenchFolder folder;
  heartbeat::ScopedAppDataBaseOverride app_data(folder.path().u8string());
  LibraryRegistry libraries;
  AppRegistry registry(libraries);
  const FirebaseAppOptions options = {"", "key", "app", "", "", "", "", "project"};
  App* app = registry.CreateApp(options, "__FIRAPP_DEFAULT");
  if (app == nullptr) state.SkipWithError("the app was not created");
  // Every repeat writes its ERROR line; keep it off the benchmark's console.
  std::FILE* null_device = std::fopen("/dev/null", "w");
  SystemLogger::Instance().SetOutputForTesting(null_device);
  for (auto _ : state) {
    benchmark::DoNotOptimize(registry.CreateApp(options, "__FIRAPP_DEFAULT"));
  }
  SystemLogger::Instance().SetOutputForTesting(nullptr);
  std::fclose(null_device);
}
BENCHMARK(BM_CreateAppThatExists);

}  // namespace
}  // namespace firebase

BENCHMARK_MAIN();
