#pragma once
// What a call across a boundary (a reader, a store, a request) answers: a value, or the text of what
// went wrong. `Result<>` carries no value.
//
//   Result<int> r = ParseCount(text);
//   if (!r) Log::Error("count: " + r.error());
//   return Result<int>::Fail("not a number");   // or: return Error{"not a number"};
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

struct Error {
  std::string text;
};

template <class T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}
  static Result Fail(std::string text) { return Result(Error{std::move(text)}); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The value when ok(), else `fallback`.
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }
  std::optional<T> ToOptional() && { return ok() ? std::optional<T>(std::move(value())) : std::nullopt; }

  // Empty when ok().
  const std::string& error() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).text;
  }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.text)), ok_(false) {}
  static Result Fail(std::string text) { return Result(Error{std::move(text)}); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool ok_ = true;
};

}  // namespace platform
