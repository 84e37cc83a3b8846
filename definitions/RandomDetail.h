#pragma once
// Weighted random tables: each entry names an item or another table, with a draw weight. A draw
// considers only the items the player holds unlocked.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/EngineRefs.h"
#include "definitions/ItemFilter.h"

namespace zelko {

class ItemDetail;

enum class RandomContentType : int32_t { Item = 0, SubRandom = 1 };

// A distinct stat value of an item to give; `name` is not saved.
struct DistinctStat {
  int32_t id = 0;
  int32_t value = 0;
  std::string name;

  DistinctStat() = default;
  DistinctStat(int32_t id_, int32_t value_) : id(id_), value(value_) {}

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("value", value);
  }
};

struct DistinctEnum {
  int32_t id = 0;
  uint8_t value = 0;
  std::string name;

  DistinctEnum() = default;
  DistinctEnum(int32_t id_, uint8_t value_) : id(id_), value(value_) {}

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("value", value);
  }
};

ZELKO_JSON(DistinctStat)
ZELKO_JSON(DistinctEnum)

class RandomContentDetail {
 public:
  int32_t itemDefinitionId = -1;
  // An item id (Item) or the id of another table (SubRandom).
  int32_t contentId = -1;
  RandomContentType type = RandomContentType::Item;
  std::vector<DistinctStat> stats;
  int32_t weight = 100;
  // Authored only; the draw does not use it.
  float probability = 0;

  std::shared_ptr<ItemDetail> Item() const;

  template <class V>
  void Fields(V& v) {
    v("itemDefinitionId", itemDefinitionId);
    v("contentId", contentId);
    v("type", type);
    v("stats", stats);
    v("weight", weight);
    v("probability", probability);
  }
};

ZELKO_JSON(RandomContentDetail)

class RandomDetail : public BaseData {
 public:
  std::string displayName;
  SpriteRef icon;
  std::vector<std::shared_ptr<RandomContentDetail>> randoms;
  // Not saved.
  ItemFilter itemFilter;

  RandomDetail() = default;
  explicit RandomDetail(std::string name) : BaseData(name), displayName(std::move(name)) {}
  ZELKO_CLONE_DATA(RandomDetail)

  // One entry drawn by weight among the candidates (sub-tables, and items held unlocked); a picked
  // sub-table is drawn from in turn. None without candidates.
  std::shared_ptr<RandomContentDetail> DoRandom() const;

  // The walk of a draw over candidates sorted by ascending weight: the first whose running weight sum
  // exceeds `r`, else the first candidate. None for no candidates.
  static std::shared_ptr<RandomContentDetail> PickWeighted(
      const std::vector<std::shared_ptr<RandomContentDetail>>& sortedCandidates, float r);

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("displayName", displayName);
    v("icon", icon);
    v("randoms", randoms);
  }

 private:
  std::shared_ptr<RandomContentDetail> DoRandom(std::vector<int32_t>& tablesDrawing) const;
};

ZELKO_JSON(RandomDetail)

}  // namespace zelko
