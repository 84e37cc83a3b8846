/*
 * Writes and reads reward bundles held by base pointer without losing their kind, and clones them.
 * A layer bundle carries an extra "$type" entry and a plain one has none; the reader chooses the
 * class to build from that entry.
 */
#include "definitions/LayerRewardDetail.h"

#include "core/util/RecordJson.h"

namespace zelko {

namespace {
constexpr const char* kTypeKey = "$type";
constexpr const char* kLayerRewardDetail = "LayerRewardDetail";
}  // namespace

ZELKO_JSON_DEFINE(LayerRewardDetail)
ZELKO_JSON_DEFINE(LayerRewardList)

// ---- bundles with their kind ----

void json_write(nlohmann::json& j, const std::shared_ptr<RewardDetail>& reward,
                json_io::Exactly<std::shared_ptr<RewardDetail>>) {
  // Fields is not virtual, so the layer case has to come before the plain one, which would drop
  // layerId.
  if (!reward) {
    j = nullptr;
  } else if (auto layer = std::dynamic_pointer_cast<LayerRewardDetail>(reward)) {
    j = json_io::Write(*layer);
    // Added after the write, because assigning j replaces the whole value.
    j[kTypeKey] = kLayerRewardDetail;
  } else {
    j = json_io::Write(*reward);
  }
}

bool json_read(const nlohmann::json& j, std::shared_ptr<RewardDetail>& out, const json_io::Reader& at,
               json_io::Exactly<std::shared_ptr<RewardDetail>>) {
  if (!j.is_object()) return at.Bad(json_io::Mismatch{json_io::Expected::Map, j});
  // Filled as a local first, so a failed read leaves `out` unchanged.
  std::shared_ptr<RewardDetail> reward;
  if (const auto it = j.find(kTypeKey); it != j.end()) {
    const json_io::Reader kindAt = at.At(kTypeKey);
    std::string kind;
    if (!json_io::Read(*it, kind, kindAt)) return false;
    if (kind != kLayerRewardDetail) return kindAt.Bad("unknown reward kind \"" + kind + "\"");
    reward = std::make_shared<LayerRewardDetail>();
    if (!json_io::Read(j, static_cast<LayerRewardDetail&>(*reward), at)) return false;
  } else {
    reward = std::make_shared<RewardDetail>();
    if (!json_io::Read(j, *reward, at)) return false;
  }
  out = std::move(reward);
  return true;
}

namespace reward_json {

RewardPtr CloneReward(const RewardPtr& reward) { return reward ? CloneOf<RewardDetail>(*reward) : nullptr; }

RewardList CloneAll(const RewardList& rewards) {
  RewardList out;
  out.reserve(rewards.size());
  // Null entries stay null, so positions match the source list.
  for (const auto& reward : rewards) out.push_back(CloneReward(reward));
  return out;
}

}  // namespace reward_json

}  // namespace zelko
