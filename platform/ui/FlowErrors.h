#pragma once
// The error raised when code reaches for something that is not there (a screen by an unknown name).
#include <stdexcept>
#include <string>

namespace platform {

class NullReferenceException : public std::runtime_error {
 public:
  NullReferenceException() : std::runtime_error("Object reference not set to an instance of an object.") {}
  explicit NullReferenceException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
