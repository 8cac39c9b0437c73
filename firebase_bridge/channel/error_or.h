#ifndef FIREBASE_BRIDGE_CHANNEL_ERROR_OR_H_
#define FIREBASE_BRIDGE_CHANNEL_ERROR_OR_H_

#include <utility>
#include <variant>

#include "firebase_bridge/channel/flutter_error.h"

namespace firebase_core_windows {

// The result an operation passes to its reply callback: a value or a FlutterError.
template <typename T>
class ErrorOr {
 public:
  ErrorOr(const T& value) : result_(value) {}
  ErrorOr(T&& value) : result_(std::move(value)) {}
  ErrorOr(const FlutterError& error) : result_(error) {}
  ErrorOr(FlutterError&& error) : result_(std::move(error)) {}

  bool has_error() const { return std::holds_alternative<FlutterError>(result_); }
  // Only when !has_error().
  const T& value() const& { return std::get<T>(result_); }
  T&& value() && { return std::get<T>(std::move(result_)); }
  // Only when has_error().
  const FlutterError& error() const { return std::get<FlutterError>(result_); }

 private:
  std::variant<T, FlutterError> result_;
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_BRIDGE_CHANNEL_ERROR_OR_H_
