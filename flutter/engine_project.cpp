/*
 * Builds the bundle paths by plain concatenation, so a folder given with a trailing separator gets
 * two in a row.
 */
#include "flutter/engine_project.h"

namespace flutter {

EngineProject::EngineProject(const std::wstring& bundle_folder)
    : asset_folder(bundle_folder + L"\\flutter_assets"),
      icu_data_file(bundle_folder + L"\\icudtl.dat"),
      app_library_file(bundle_folder + L"\\app.so") {}

void EngineProject::SetEntryArguments(std::vector<std::string>&& arguments) {
  entry_arguments = std::move(arguments);
}

}  // namespace flutter
