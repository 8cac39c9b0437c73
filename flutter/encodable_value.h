#ifndef FLUTTER_ENCODABLE_VALUE_H_
#define FLUTTER_ENCODABLE_VALUE_H_

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace flutter {

// Any object that a serializer extension knows how to write, carried inside an
// EncodableValue. Two custom values compare by identity only: their contents are opaque.
class CustomEncodableValue {
 public:
  explicit CustomEncodableValue(const std::any& value) : value_(value) {}
  explicit CustomEncodableValue(std::any&& value) : value_(std::move(value)) {}

  const std::any& value() const { return value_; }
  std::any& value() { return value_; }

  // The type of the held object, as std::any reports it.
  const std::type_info& type() const { return value_.type(); }

  bool operator<(const CustomEncodableValue& other) const { return this < &other; }
  bool operator==(const CustomEncodableValue& other) const { return this == &other; }

 private:
  std::any value_;
};

class EncodableValue;

// A list of values (standard type 12).
using EncodableList = std::vector<EncodableValue>;
// A map of values to values (standard type 13), ordered by EncodableValue's operator<.
using EncodableMap = std::map<EncodableValue, EncodableValue>;

namespace internal {
// The alternatives in the order their index is stable: code may rely on index().
using EncodableValueVariant =
    std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, std::vector<uint8_t>,
                 std::vector<int32_t>, std::vector<int64_t>, std::vector<double>, EncodableList,
                 EncodableMap, CustomEncodableValue, std::vector<float>>;
}  // namespace internal

// One value of the standard message codec: null, bool, 32- or 64-bit integer, double,
// UTF-8 string, the typed lists, a list, a map, a 32-bit float list, or a custom value.
class EncodableValue : public internal::EncodableValueVariant {
 public:
  using super = internal::EncodableValueVariant;
  using super::super;
  using super::operator=;

  EncodableValue() = default;
  EncodableValue(const EncodableValue&) = default;
  EncodableValue(EncodableValue&&) = default;
  EncodableValue& operator=(const EncodableValue&) = default;
  EncodableValue& operator=(EncodableValue&&) = default;

  // A string literal is a string, never a bool.
  explicit EncodableValue(const char* string) : super(std::string(string)) {}
  EncodableValue& operator=(const char* string) {
    super::operator=(std::string(string));
    return *this;
  }

  // A custom value (the variant's converting constructor does not see through std::any).
  EncodableValue(const CustomEncodableValue& value) : super(value) {}
  EncodableValue(CustomEncodableValue&& value) : super(std::move(value)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(*this); }

  // The integer held by either integer alternative, widened to 64 bits; throws
  // std::bad_variant_access for any other alternative.
  int64_t LongValue() const {
    if (const int32_t* value = std::get_if<int32_t>(this)) return *value;
    return std::get<int64_t>(*this);
  }

  friend bool operator<(const EncodableValue& lhs, const EncodableValue& rhs) {
    return static_cast<const super&>(lhs) < static_cast<const super&>(rhs);
  }
};

}  // namespace flutter

#endif  // FLUTTER_ENCODABLE_VALUE_H_
