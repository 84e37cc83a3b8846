#pragma once
// The roots of design data: records with an id and a name (`BaseData`), definitions and the details
// that point at them, and value-like records without id (`Cloneable`). Copies go through the JSON
// form, so a copy holds exactly what an asset saves and starts with empty caches.
#include <cstdint>
#include <memory>
#include <string>

#include "core/util/InvalidCastException.h"
#include "core/util/Record.h"
#include "platform/Asset.h"
#include "platform/TypeName.h"

namespace zelko {

namespace data_detail {
// A copy of `source` through its JSON form; a form that does not read back is an invalid cast.
template <class T>
std::shared_ptr<T> JsonCopy(const T& source) {
  auto copy = std::make_shared<T>();
  json_io::CopyRecord(source, *copy);
  return copy;
}

// The first record of `list` (pointers to records) with that id or name; empty entries are passed over.
template <class List>
auto FirstById(const List& list, int32_t id) -> typename List::value_type {
  for (const auto& d : list)
    if (d && d->id == id) return d;
  return nullptr;
}

template <class List>
auto FirstByName(const List& list, const std::string& name) -> typename List::value_type {
  for (const auto& d : list)
    if (d && d->name == name) return d;
  return nullptr;
}
}  // namespace data_detail

class BaseData {
 public:
  int32_t id = 0;
  std::string name;

  BaseData() = default;
  // A new record: its id is drawn once from [0, 2147483647).
  explicit BaseData(std::string name);
  virtual ~BaseData() = default;
  BaseData(const BaseData&) = default;
  BaseData& operator=(const BaseData&) = default;

  virtual std::string ToString() const { return name; }
  // A copy of the same run-time class with a fresh id.
  virtual std::shared_ptr<BaseData> Clone() const;

  static int32_t NewId();

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
  }

 protected:
  template <class T>
  static std::shared_ptr<T> CloneAs(const T& source) {
    auto copy = data_detail::JsonCopy(source);
    copy->id = NewId();
    return copy;
  }
};

// Every concrete record class names itself here so that Clone keeps its run-time class; the class
// also needs its ZELKO_JSON.
#define ZELKO_CLONE_DATA(Type) \
  std::shared_ptr<::zelko::BaseData> Clone() const override { return CloneAs<Type>(*this); }

ZELKO_JSON(BaseData)

class BaseDefinition : public BaseData {
 public:
  BaseDefinition() = default;
  explicit BaseDefinition(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(BaseDefinition)
};

ZELKO_JSON(BaseDefinition)

// One concrete thing of a kind: it names its definition by id.
template <class TDefinition>
class BaseDetail : public BaseData {
 public:
  int32_t definitionId = 0;

  BaseDetail() = default;
  explicit BaseDetail(const TDefinition& definition) : BaseData(definition.name), definitionId(definition.id) {}

  virtual std::shared_ptr<TDefinition> GetDefinition(int32_t definitionId) const = 0;
  // Asked again on every read.
  std::shared_ptr<TDefinition> Definition() const { return GetDefinition(definitionId); }

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("definitionId", definitionId);
  }
};

// Value-like records without id: a copy keeps every saved field.
class Cloneable {
 public:
  virtual ~Cloneable() = default;
  virtual std::shared_ptr<Cloneable> Clone() const = 0;

 protected:
  template <class T>
  static std::shared_ptr<T> CloneAs(const T& source) {
    return data_detail::JsonCopy(source);
  }
};

#define ZELKO_CLONE_VALUE(Type) \
  std::shared_ptr<::zelko::Cloneable> Clone() const override { return CloneAs<Type>(*this); }

// Clone with the static type kept: an invalid cast when the run-time class did not copy itself.
template <class T>
std::shared_ptr<T> CloneOf(const T& record) {
  auto copy = std::dynamic_pointer_cast<T>(record.Clone());
  if (!copy) throw InvalidCastException("Clone did not give a " + platform::FullTypeName<T>());
  return copy;
}

// The framework's own base of data assets; the definition assets derive from the asset singleton.
class BaseAssetObject : public platform::Asset {};

}  // namespace zelko
