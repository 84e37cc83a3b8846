#pragma once
// The value of one event parameter: text, 32- or 64-bit integer, 64-bit float, a decimal store
// price, a flag, or absent. Its default text is what vendors and the event's text form show.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace zelko::tracking {

// A decimal number as the store gives it (a price such as "0.99"), kept as its exact text.
struct Decimal {
  std::string text = "0";

  Decimal() = default;
  explicit Decimal(std::string value) : text(std::move(value)) {}
  // The price as a number; 0 when the text is not one.
  double ToDouble() const;
  bool operator==(const Decimal&) const = default;
};

class TrackingValue {
 public:
  using Variant = std::variant<std::monostate, std::string, int32_t, int64_t, double, Decimal, bool>;

  TrackingValue() = default;
  TrackingValue(std::nullptr_t) {}
  TrackingValue(std::nullopt_t) {}
  TrackingValue(const char* text) {
    if (text) value_ = std::string(text);
  }
  TrackingValue(std::string text) : value_(std::move(text)) {}
  TrackingValue(const std::optional<std::string>& text) {
    if (text) value_ = *text;
  }
  TrackingValue(bool flag) : value_(flag) {}
  TrackingValue(Decimal number) : value_(std::move(number)) {}
  template <std::integral T>
    requires(!std::is_same_v<T, bool>)
  TrackingValue(T number) {
    if constexpr (sizeof(T) <= 4 && (std::is_signed_v<T> || sizeof(T) < 4)) value_ = static_cast<int32_t>(number);
    else value_ = static_cast<int64_t>(number);
  }
  template <std::floating_point T>
  TrackingValue(T number) : value_(static_cast<double>(number)) {}

  bool IsAbsent() const { return std::holds_alternative<std::monostate>(value_); }
  const Variant& value() const { return value_; }
  template <class T>
  const T* As() const {
    return std::get_if<T>(&value_);
  }

  // Integers in decimal, fractions with "." as separator, flags "True"/"False", absent as "".
  std::string Text() const;

  bool operator==(const TrackingValue&) const = default;

 private:
  Variant value_;
};

}  // namespace zelko::tracking
