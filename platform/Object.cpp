/*
 * Numbers each object from an atomic counter and keeps its optional name in pooled memory.
 */
#include "platform/Object.h"

#include <new>

#include "platform/SmallObjectPool.h"

namespace platform {
namespace {
std::atomic<int64_t> g_next_id{1};
}

Object::Object() : instance_id_(g_next_id.fetch_add(1)) {}
Object::~Object() = default;

const std::string& Object::name() const {
  static const std::string kNone;
  return name_ ? *name_ : kNone;
}

void Object::set_name(std::string name) {
  // An empty name frees the string, so unnamed objects hold no block.
  if (name.empty()) name_.reset();
  else if (name_) *name_ = std::move(name);
  else name_.reset(new (detail::PoolAllocate(sizeof(std::string))) std::string(std::move(name)));
}

void Object::NameDelete::operator()(std::string* name) const noexcept {
  // Placement new in set_name needs this explicit destructor call before the block goes back with
  // the same size.
  name->~basic_string();
  detail::PoolFree(name, sizeof(std::string));
}

}  // namespace platform
