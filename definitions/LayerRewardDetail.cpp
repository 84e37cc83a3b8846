#include "definitions/LayerRewardDetail.h"

#include "definitions/DataJson.h"

namespace zelko {

namespace {
constexpr const char* kTypeKey = "$type";
constexpr const char* kLayerRewardDetail = "LayerRewardDetail";
}  // namespace

void to_json(nlohmann::json& j, const LayerRewardDetail& v) {
  to_json(j, static_cast<const RewardDetail&>(v));
  j["layerId"] = v.layerId;
}

void from_json(const nlohmann::json& j, LayerRewardDetail& v) {
  from_json(j, static_cast<RewardDetail&>(v));
  json_io::Get(j, "layerId", v.layerId);
}

void to_json(nlohmann::json& j, const LayerRewardList& v) {
  j = nlohmann::json::object();
  j["layerId"] = v.layerId;
  reward_json::Put(j, "rewards", v.rewards);
}

void from_json(const nlohmann::json& j, LayerRewardList& v) {
  json_io::RequireObject(j);
  json_io::Get(j, "layerId", v.layerId);
  reward_json::Get(j, "rewards", v.rewards);
}

namespace reward_json {

nlohmann::json Write(const RewardPtr& reward) {
  if (!reward) return nullptr;
  if (auto layer = std::dynamic_pointer_cast<LayerRewardDetail>(reward)) {
    nlohmann::json j = *layer;
    j[kTypeKey] = kLayerRewardDetail;
    return j;
  }
  return nlohmann::json(*reward);
}

nlohmann::json Write(const RewardList& rewards) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& reward : rewards) list.push_back(Write(reward));
  return list;
}

void Read(const nlohmann::json& j, RewardPtr& out) {
  json_io::RequireObject(j);
  auto it = j.find(kTypeKey);
  if (it == j.end()) {
    auto reward = std::make_shared<RewardDetail>();
    json_io::Read(j, *reward);
    out = std::move(reward);
    return;
  }
  std::string kind;
  json_io::Within(kTypeKey, [&] { json_io::Read(*it, kind); });
  if (kind != kLayerRewardDetail)
    throw json_io::FieldError(kTypeKey, "unknown reward kind \"" + kind + "\"");
  auto reward = std::make_shared<LayerRewardDetail>();
  json_io::Read(j, *reward);
  out = std::move(reward);
}

void Read(const nlohmann::json& j, RewardList& out) {
  if (!j.is_array()) json_io::ThrowType(j, "array");
  RewardList list(j.size());
  for (size_t i = 0; i < list.size(); ++i)
    json_io::Within("[" + std::to_string(i) + "]", [&] { Read(j[i], list[i]); });
  out = std::move(list);
}

void Put(nlohmann::json& j, const char* key, const RewardPtr& reward) { j[key] = Write(reward); }
void Put(nlohmann::json& j, const char* key, const RewardList& rewards) { j[key] = Write(rewards); }

void Get(const nlohmann::json& j, std::string_view key, RewardPtr& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  json_io::Within(key, [&] { Read(*it, out); });
}

void Get(const nlohmann::json& j, std::string_view key, RewardList& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  json_io::Within(key, [&] { Read(*it, out); });
}

RewardPtr CloneReward(const RewardPtr& reward) { return reward ? CloneOf<RewardDetail>(*reward) : nullptr; }

RewardList CloneAll(const RewardList& rewards) {
  RewardList out;
  out.reserve(rewards.size());
  for (const auto& reward : rewards) out.push_back(CloneReward(reward));
  return out;
}

}  // namespace reward_json

}  // namespace zelko
