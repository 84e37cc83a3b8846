#pragma once
// The error of a conversion between typed values that do not hold the asked type.
#include <stdexcept>
#include <string>

namespace zelko {

class InvalidCastException : public std::runtime_error {
 public:
  InvalidCastException() : std::runtime_error("Specified cast is not valid.") {}
  explicit InvalidCastException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zelko
