#include "platform/Animator.h"

namespace platform {

void Animator::SetTrigger(const std::string& name) {
  ++counts_[name];
  last_ = name;
  onTrigger.Invoke(name);
}

int Animator::TriggerCount(const std::string& name) const {
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

void Animator::ClearTriggers() {
  counts_.clear();
  last_.clear();
}

std::shared_ptr<Component> Animator::CloneComponent() const { return std::make_shared<Animator>(); }

}  // namespace platform
