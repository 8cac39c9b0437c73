// Loading configuration files: the real project descriptions kept with the tests (the sizes
// users have, about 1.5 KB) and a large worst case near the size cap. Beside each load, in the
// same run, FlatBuffers' parser on the same texts: once with the schema parsed anew for every
// text, and once with the JSON alone, the floor of any load.
#include <benchmark/benchmark.h>
#include <flatbuffers/idl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "firebase_bridge/config/config_loader.h"
#include "firebase_bridge/config/google_services_schema.h"
#include "firebase_bridge/log/discarded_log.h"

namespace firebase {
namespace {

// A folder of its own for the benchmark's files, removed with them.
class BenchFolder {
 public:
  BenchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("tilborn-config-bench-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    std::filesystem::create_directories(path_);
  }
  ~BenchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct ConfigText {
  std::string path;
  std::string text;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The real files that the loader accepts, in name order.
const std::vector<ConfigText>& TypicalFiles() {
  static const std::vector<ConfigText> files = [] {
    DiscardedLog quiet;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(TILBORN_REAL_CONFIGS_DIR)) {
      if (entry.path().extension() == ".json") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<ConfigText> accepted;
    for (const auto& path : paths) {
      FirebaseAppOptions options;
      if (ReadConfigFile(path.string().c_str(), options)) {
        accepted.push_back({path.string(), ReadText(path)});
      }
    }
    return accepted;
  }();
  return files;
}

size_t TotalBytes(const std::vector<ConfigText>& files) {
  size_t total = 0;
  for (const ConfigText& file : files) total += file.text.size();
  return total;
}

void Report(benchmark::State& state, const std::vector<ConfigText>& files) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(files)));
  state.counters["files"] = static_cast<double>(files.size());
}

// What a load does, file by file: read, parse, verify, take the values, log what is missing
// (into a log that goes nowhere).
void LoadFiles(benchmark::State& state, const std::vector<ConfigText>& files) {
  if (files.empty()) state.SkipWithError("no configuration file was accepted");
  DiscardedLog quiet;
  for (auto _ : state) {
    for (const ConfigText& file : files) {
      FirebaseAppOptions options;
      benchmark::DoNotOptimize(ReadConfigFile(file.path.c_str(), options));
      benchmark::DoNotOptimize(options);
    }
  }
  Report(state, files);
}

// A new parser for each text, reading the schema text and then the JSON.
void ParseSchemaAndJson(benchmark::State& state, const std::vector<ConfigText>& files) {
  for (auto _ : state) {
    for (const ConfigText& file : files) {
      flatbuffers::Parser parser(GoogleServicesParserOptions());
      benchmark::DoNotOptimize(parser.Parse(kGoogleServicesFbs));
      benchmark::DoNotOptimize(parser.ParseJson(file.text.c_str()));
    }
  }
  Report(state, files);
}

// One parser that read the schema before the loop: the JSON alone.
void ParseJsonAlone(benchmark::State& state, const std::vector<ConfigText>& files) {
  flatbuffers::Parser parser(GoogleServicesParserOptions());
  if (!parser.Parse(kGoogleServicesFbs)) state.SkipWithError("the schema does not parse");
  for (auto _ : state) {
    for (const ConfigText& file : files) {
      benchmark::DoNotOptimize(parser.ParseJson(file.text.c_str()));
    }
  }
  Report(state, files);
}

// Where a load cannot go below: each file read whole by the loader's own reading (opened,
// sized, read, closed), and its JSON parsed by one parser that read the schema beforehand. What a
// load takes beyond this is its own work: the checks of the document and the values taken.
void ReadAndParseJson(benchmark::State& state, const std::vector<ConfigText>& files) {
  flatbuffers::Parser parser(GoogleServicesParserOptions());
  if (!parser.Parse(kGoogleServicesFbs)) state.SkipWithError("the schema does not parse");
  std::vector<char> text;
  for (auto _ : state) {
    for (const ConfigText& file : files) {
      if (!ReadConfigFileText(file.path.c_str(), text)) {
        state.SkipWithError("a configuration file cannot be read");
        return;
      }
      benchmark::DoNotOptimize(parser.ParseJson(text.data()));
    }
  }
  Report(state, files);
}

void BM_LoadTypicalFiles(benchmark::State& state) { LoadFiles(state, TypicalFiles()); }
void BM_SchemaAndJsonTypicalFiles(benchmark::State& state) {
  ParseSchemaAndJson(state, TypicalFiles());
}
void BM_JsonTypicalFiles(benchmark::State& state) { ParseJsonAlone(state, TypicalFiles()); }
BENCHMARK(BM_LoadTypicalFiles)->Name("load_typical_files");
BENCHMARK(BM_SchemaAndJsonTypicalFiles)->Name("baseline_schema_and_json_typical_files");
BENCHMARK(BM_JsonTypicalFiles)->Name("baseline_json_parse_typical_files");
void BM_ReadAndJsonTypicalFiles(benchmark::State& state) {
  ReadAndParseJson(state, TypicalFiles());
}
BENCHMARK(BM_ReadAndJsonTypicalFiles)->Name("floor_read_and_json_parse_typical_files");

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
std::string LargeConfigText() {
  std::string text = R"({
  "project_info": {
    "project_number": "296120793014",
    "firebase_url": "https://pushnotifications-73c5e.firebaseio.com",
    "project_id": "pushnotifications-73c5e",
    "storage_bucket": "pushnotifications-73c5e.appspot.com"
  },
  "client": [)";
  for (int clients = 0; text.size() < 500000 - 2000; ++clients) {
    if (clients > 0) text += ",";
    text += Client(clients);
  }
  text += "\n  ],\n  \"configuration_version\": \"1\"\n}\n";
  return text;
}

const std::vector<ConfigText>& LargeText() {
  static const std::vector<ConfigText> files = {{"", LargeConfigText()}};
  return files;
}

// The large text as a file of its own, written once for the program and removed at its end.
const std::vector<ConfigText>& LargeFile() {
  static const BenchFolder folder;
  static const std::vector<ConfigText> files = [] {
    const std::filesystem::path path = folder.path() / "google-services-desktop.json";
    std::ofstream(path, std::ios::binary) << LargeText()[0].text;
    return std::vector<ConfigText>{{path.string(), LargeText()[0].text}};
  }();
  return files;
}

void BM_LoadLargeFile(benchmark::State& state) { LoadFiles(state, LargeFile()); }
void BM_SchemaAndJsonLargeFile(benchmark::State& state) { ParseSchemaAndJson(state, LargeText()); }
void BM_JsonLargeFile(benchmark::State& state) { ParseJsonAlone(state, LargeText()); }
void BM_ReadAndJsonLargeFile(benchmark::State& state) { ReadAndParseJson(state, LargeFile()); }
BENCHMARK(BM_LoadLargeFile)->Name("load_large_file")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaAndJsonLargeFile)
    ->Name("baseline_schema_and_json_large_file")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonLargeFile)->Name("baseline_json_parse_large_file")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndJsonLargeFile)
    ->Name("floor_read_and_json_parse_large_file")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace firebase

BENCHMARK_MAIN();
