/*
 * Decodes an app report in two phases, first checking the type of all four entries and then moving
 * them out, so a rejected list keeps its contents.
 */
#include "firebase_bridge/channel/core_initialize_response.h"

#include <any>
#include <utility>

namespace firebase_core_windows {

std::optional<CoreInitializeResponse> CoreInitializeResponse::FromEncodableList(
    flutter::EncodableList&& list) {
  if (list.size() < kFieldCount) return std::nullopt;
  auto* plugin_values = std::get_if<flutter::EncodableMap>(&list[3]);
  auto* custom = std::get_if<flutter::CustomEncodableValue>(&list[1]);
  // The pointer form of `any_cast` gives null for another held type instead of throwing, so a
  // different custom record is simply rejected.
  auto* options =
      custom == nullptr ? nullptr : std::any_cast<CoreFirebaseOptions>(&custom->value());
  auto* name = std::get_if<std::string>(&list[0]);
  const auto* flag = std::get_if<bool>(&list[2]);
  // `flag` is null for a null entry and for a wrong type alike; `IsNull` tells the two apart.
  if (plugin_values == nullptr || options == nullptr || name == nullptr ||
      (flag == nullptr && !list[2].IsNull())) {
    return std::nullopt;
  }
  CoreInitializeResponse response;
  response.name = std::move(*name);
  response.options = std::move(*options);
  if (flag != nullptr) response.optional_flag = *flag;
  response.plugin_values = std::move(*plugin_values);
  return response;
}

}  // namespace firebase_core_windows
