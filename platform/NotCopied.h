#pragma once
// The running state of an object that a copy of the object does not take: a copy made with the
// owner's implicit copy constructor (a component cloned from an object template) starts with the
// state's defaults, so it shares no tween, gathered list or cached reference with the original.
//
// Meant for a private struct of such state, used member by member (`run_.tween.Kill()`); assigning it
// takes the value assigned. Copying the wrapper itself also gives the defaults, so never copy it out.
#include <type_traits>
#include <utility>

namespace platform {

template <class T>
class NotCopied : public T {
  static_assert(std::is_class_v<T>, "group the state in a struct");

 public:
  NotCopied() : T() {}
  NotCopied(const NotCopied&) : T() {}
  // As the type itself, never through a template constructor of T that would take the wrapper.
  NotCopied(NotCopied&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
      : T(static_cast<T&&>(other)) {}
  NotCopied& operator=(const NotCopied& other) {
    static_cast<T&>(*this) = static_cast<const T&>(other);
    return *this;
  }
  NotCopied& operator=(NotCopied&& other) noexcept(std::is_nothrow_move_assignable_v<T>) {
    static_cast<T&>(*this) = static_cast<T&&>(other);
    return *this;
  }
};

}  // namespace platform
