#pragma once
// A view bound to one record of type T. Views are copied from templates, so subclasses derive through
// platform::Cloneable<Derived, BaseUIData<T>>.
#include "platform/ObjectTemplate.h"

namespace zelko {

template <class T>
class BaseUIData : public platform::CopyableComponent {
 public:
  // Shows the record.
  virtual void SetData(T data) = 0;
};

}  // namespace zelko
