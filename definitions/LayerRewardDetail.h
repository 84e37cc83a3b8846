#pragma once
// Rewards tagged with the layer they were made for, and the JSON form that every record of these
// definitions uses for its reward bundles: a bundle of a derived kind carries "$type", so a list that
// mixes plain and layer bundles reads back with each bundle's own kind.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/Reward.h"

namespace zelko {

class LayerRewardDetail : public RewardDetail {
 public:
  int32_t layerId = 0;

  LayerRewardDetail() = default;
  explicit LayerRewardDetail(std::string name) : RewardDetail(std::move(name)) {}
  ZELKO_CLONE_DATA(LayerRewardDetail)
};

void to_json(nlohmann::json& j, const LayerRewardDetail& v);
void from_json(const nlohmann::json& j, LayerRewardDetail& v);

// Reward bundles of one layer.
class LayerRewardList {
 public:
  int32_t layerId = 0;
  std::vector<std::shared_ptr<RewardDetail>> rewards;
};

void to_json(nlohmann::json& j, const LayerRewardList& v);
void from_json(const nlohmann::json& j, LayerRewardList& v);

namespace reward_json {

using RewardPtr = std::shared_ptr<RewardDetail>;
using RewardList = std::vector<RewardPtr>;

// A bundle with its kind: plain bundles as they are, a LayerRewardDetail with "$type".
nlohmann::json Write(const RewardPtr& reward);
nlohmann::json Write(const RewardList& rewards);
// The kind named by "$type" (none: a plain bundle); an unknown kind or a null entry is a field error.
void Read(const nlohmann::json& j, RewardPtr& out);
void Read(const nlohmann::json& j, RewardList& out);

void Put(nlohmann::json& j, const char* key, const RewardPtr& reward);
void Put(nlohmann::json& j, const char* key, const RewardList& rewards);
// Reads j[key] when present, naming the key in a field error.
void Get(const nlohmann::json& j, std::string_view key, RewardPtr& out);
void Get(const nlohmann::json& j, std::string_view key, RewardList& out);

// A copy of each bundle with a fresh id and its own kind, in order.
RewardList CloneAll(const RewardList& rewards);
// A copy with a fresh id and its own kind; none for none.
RewardPtr CloneReward(const RewardPtr& reward);

}  // namespace reward_json

}  // namespace zelko
