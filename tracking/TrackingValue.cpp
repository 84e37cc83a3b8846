/*
 * Turns the stored parameter into a number or into the text of its current alternative, leaving
 * the stored value as it is.
 */
#include "tracking/TrackingValue.h"

#include <charconv>

#include "platform/Culture.h"

namespace zelko::tracking {

double Decimal::ToDouble() const {
  double out = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text has to parse: "0.99" gives 0.99, but "0.99 USD" stops at the space and gives 0,
  // as an empty text does.
  return ec == std::errc() && end == text.data() + text.size() ? out : 0;
}

std::string TrackingValue::Text() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int32_t n) const { return std::to_string(n); }
    std::string operator()(int64_t n) const { return std::to_string(n); }
    std::string operator()(double d) const { return platform::Culture::ToString(d); }
    std::string operator()(const Decimal& d) const { return d.text; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
  };
  return std::visit(Visitor{}, value_);
}

}  // namespace zelko::tracking
