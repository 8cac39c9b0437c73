#ifndef FLUTTER_ENGINE_PROJECT_H_
#define FLUTTER_ENGINE_PROJECT_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace flutter {

// The engine's start-up settings (a plain value): where the bundle lies, which Dart entry
// function runs and with which arguments.
class EngineProject {
 public:
  // Four 32-bit options and one byte, all zero unless set.
  struct EngineOptions {
    std::array<int32_t, 4> values{};
    uint8_t flag = 0;
  };

  // The paths of a bundle folder: the folder name followed by "\flutter_assets",
  // "\icudtl.dat" and "\app.so", with no separator added and nothing normalised.
  explicit EngineProject(const std::wstring& bundle_folder);

  // Replaces the entry arguments with `arguments`, which it takes over.
  void SetEntryArguments(std::vector<std::string>&& arguments);

  std::wstring asset_folder;
  std::wstring icu_data_file;
  std::wstring app_library_file;
  std::string entry_function;  // empty: the default entry function
  std::vector<std::string> entry_arguments;
  EngineOptions engine_options;
};

}  // namespace flutter

#endif  // FLUTTER_ENGINE_PROJECT_H_
