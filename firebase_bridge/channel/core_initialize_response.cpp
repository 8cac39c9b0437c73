#include "firebase_bridge/channel/core_initialize_response.h"

#include <any>

namespace firebase_core_windows {

flutter::EncodableList CoreInitializeResponse::ToEncodableList() const {
  flutter::EncodableList list;
  list.reserve(kFieldCount);
  list.emplace_back(name);
  list.emplace_back(flutter::CustomEncodableValue(options));
  list.push_back(optional_flag ? flutter::EncodableValue(*optional_flag)
                               : flutter::EncodableValue());
  list.emplace_back(plugin_values);
  return list;
}

std::optional<CoreInitializeResponse> CoreInitializeResponse::FromEncodableList(
    const flutter::EncodableList& list) {
  if (list.size() < kFieldCount) return std::nullopt;
  const auto* plugin_values = std::get_if<flutter::EncodableMap>(&list[3]);
  const auto* custom = std::get_if<flutter::CustomEncodableValue>(&list[1]);
  const auto* options =
      custom == nullptr ? nullptr : std::any_cast<CoreFirebaseOptions>(&custom->value());
  const auto* name = std::get_if<std::string>(&list[0]);
  const auto* flag = std::get_if<bool>(&list[2]);
  if (plugin_values == nullptr || options == nullptr || name == nullptr ||
      (flag == nullptr && !list[2].IsNull())) {
    return std::nullopt;
  }
  CoreInitializeResponse response;
  response.name = *name;
  response.options = *options;
  if (flag != nullptr) response.optional_flag = *flag;
  response.plugin_values = *plugin_values;
  return response;
}

}  // namespace firebase_core_windows
