/*
 * Holds plain stat records, each of which lists its stored members once, in Fields, where a
 * visitor receives every member with its key. A StatDetail starts as a copy of a StatDefinition's
 * id, name, initial value and distinct flag, and keeps no pointer back, so later edits of the
 * definition do not reach it. The id is what still ties the two together.
 */
#pragma once
// Stat records: a stat of the player or of an item kind (`StatDefinition`), an item's value of one
// stat (`StatDetail`) and the stat-list records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/EngineRefs.h"
#include "definitions/StatValue.h"

namespace zelko {

enum class StatProgressType : int32_t { Passive = 0, Active = 1 };

class StatDefinition : public BaseDefinition {
 public:
  std::string displayName;
  SpriteRef displayIcon;
  StatValueType type = StatValueType::Int;
  // Carries its own type tag, apart from `type`. Assigning one does not convert the other; the
  // defaults agree on Int.
  StatValue initValue = StatValue(0);
  bool safe = false;
  bool deletable = true;
  bool sync = true;
  bool layer = false;
  bool progress = false;
  StatProgressType progressType = StatProgressType::Passive;
  bool lockContent = false;
  bool savable = false;
  bool distinct = false;
  int32_t colWidth = 80;

  StatDefinition() = default;
  // Sets only the base name; displayName stays empty.
  explicit StatDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(StatDefinition)

  template <class V>
  void Fields(V& v) {
    // The base members are visited first, then those of this class. A new member that is to be
    // stored needs a line here as well.
    BaseDefinition::Fields(v);
    v("displayName", displayName);
    v("displayIcon", displayIcon);
    v("type", type);
    v("initValue", initValue);
    v("safe", safe);
    v("deletable", deletable);
    v("sync", sync);
    v("layer", layer);
    v("progress", progress);
    v("progressType", progressType);
    v("lockContent", lockContent);
    v("savable", savable);
    v("distinct", distinct);
    v("colWidth", colWidth);
  }
};

ZELKO_JSON(StatDefinition)

class StatListDefinition : public BaseDefinition {
 public:
  std::string displayName;
  SpriteRef displayIcon;
  StatValueType type = StatValueType::Int;

  StatListDefinition() = default;
  explicit StatListDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(StatListDefinition)

  template <class V>
  void Fields(V& v) {
    BaseDefinition::Fields(v);
    v("displayName", displayName);
    v("displayIcon", displayIcon);
    v("type", type);
  }
};

ZELKO_JSON(StatListDefinition)

// One stat value of a thing; `id` is its stat definition's id.
class StatDetail {
 public:
  int32_t id = 0;
  std::string name;
  StatValue value = StatValue(0);
  bool distinct = false;

  StatDetail() = default;
  // Takes the initial value with its tag, so a Float stat gives a Float detail whatever the
  // definition's `type` says.
  explicit StatDetail(const StatDefinition& definition)
      : id(definition.id), name(definition.name), value(definition.initValue), distinct(definition.distinct) {}
  // Leaves id at 0 and the value at Int 0 until the caller sets them.
  explicit StatDetail(std::string name_) : name(std::move(name_)) {}

  std::string ToString() const { return name; }

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
    v("value", value);
    v("distinct", distinct);
  }
};

ZELKO_JSON(StatDetail)

class StatListDetail {
 public:
  std::string name;
  std::vector<StatValue> values;

  StatListDetail() = default;
  explicit StatListDetail(std::string name_) : name(std::move(name_)) {}

  // The values are held directly in the vector, so the copy shares nothing with the source.
  std::shared_ptr<StatListDetail> Clone() const { return std::make_shared<StatListDetail>(*this); }

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("values", values);
  }
};

ZELKO_JSON(StatListDetail)

}  // namespace zelko
