/*
 * Draws one entry from a weighted table. The public DoRandom starts an empty list of table ids and
 * passes it to the private overload, which gathers candidates, draws by weight and, when a
 * sub-table is picked, continues there with the same list. Null means no candidates, no usable
 * weight, a missing table or a loop of tables; all but the first are logged.
 */
#include "definitions/RandomDetail.h"

#include <algorithm>

#include "core/util/RecordJson.h"
#include "definitions/ItemAsset.h"
#include "definitions/PlayerLookup.h"
#include "definitions/WeightedDraw.h"
#include "platform/Log.h"

namespace zelko {

namespace {

int32_t WeightOf(const std::shared_ptr<RandomContentDetail>& c) { return c->weight; }

}  // namespace

std::shared_ptr<ItemDetail> RandomContentDetail::Item() const { return ItemAsset::Ins()->Find(contentId); }

std::shared_ptr<RandomContentDetail> RandomDetail::DoRandom() const {
  std::vector<int32_t> tablesDrawing;
  return DoRandom(tablesDrawing);
}

std::shared_ptr<RandomContentDetail> RandomDetail::DoRandom(std::vector<int32_t>& tablesDrawing) const {
  std::vector<std::shared_ptr<RandomContentDetail>> candidates;
  for (const auto& entry : randoms) {
    if (entry->type == RandomContentType::SubRandom) {
      // Sub-tables join without a look inside, so a picked one may turn out to have no candidates
      // and the whole draw then gives null.
      candidates.push_back(entry);
      continue;
    }
    if (entry->type != RandomContentType::Item) continue;
    if (PlayerLookup::OwnsUnlockedItem(entry->contentId)) candidates.push_back(entry);
  }
  if (candidates.empty()) return nullptr;

  auto picked = weighted_draw::Draw(candidates, WeightOf);
  if (!picked) {
    platform::Log::Error("RandomDetail: no entry of \"" + name + "\" has a weight to be drawn by");
    return nullptr;
  }
  if (picked->type != RandomContentType::SubRandom) return picked;

  auto table = ItemAsset::Ins()->FindRandomDetail(picked->contentId);
  if (!table) {
    platform::Log::Error("RandomDetail: the table " + std::to_string(picked->contentId) + " named in \"" + name +
                         "\" does not exist");
    return nullptr;
  }
  // A table that leads back to one being drawn would never end.
  tablesDrawing.push_back(id);
  // This table's own id is already in the list, so a direct self-reference is caught too. For
  // tables 1 → 2 → 1 the list grows to {1}, then {1, 2}, and the lookup of 1 stops the draw.
  if (std::find(tablesDrawing.begin(), tablesDrawing.end(), table->id) != tablesDrawing.end()) {
    platform::Log::Error("RandomDetail: the table " + std::to_string(table->id) + " contains itself through \"" +
                         name + "\"");
    return nullptr;
  }
  return table->DoRandom(tablesDrawing);
}

std::shared_ptr<RandomContentDetail> RandomDetail::PickWeighted(
    const std::vector<std::shared_ptr<RandomContentDetail>>& sortedCandidates, float r) {
  return weighted_draw::Pick(sortedCandidates, r, WeightOf);
}

ZELKO_JSON_DEFINE(DistinctStat)
ZELKO_JSON_DEFINE(DistinctEnum)
ZELKO_JSON_DEFINE(RandomContentDetail)
ZELKO_JSON_DEFINE(RandomDetail)

}  // namespace zelko
