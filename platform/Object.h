#pragma once
// Base of everything the engine hands out by reference: scene objects, components, data assets.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const;
  void set_name(std::string name);

  // Stable for the life of the process; never reused.
  int64_t GetInstanceID() const { return instance_id_; }

  // A destroyed object still exists while someone holds it, but counts as none.
  bool IsDestroyed() const { return destroyed_; }

 protected:
  void MarkDestroyed() { destroyed_ = true; }

 private:
  // Held apart: most objects are components, which have no name of their own, and a frame walks many
  // of them.
  struct NameDelete {
    void operator()(std::string* name) const noexcept;
  };
  std::unique_ptr<std::string, NameDelete> name_;
  int64_t instance_id_;
  bool destroyed_ = false;
};

// True for a live object: neither null nor destroyed.
template <class T>
bool IsAlive(const T* object) {
  return object != nullptr && !object->IsDestroyed();
}
template <class T>
bool IsAlive(const std::shared_ptr<T>& object) {
  return object && !object->IsDestroyed();
}
template <class T>
bool IsAlive(const std::weak_ptr<T>& object) {
  auto locked = object.lock();
  return locked && !locked->IsDestroyed();
}

}  // namespace platform
