#include "definitions/RewardAsset.h"

#include "definitions/DataJson.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<RewardAsset> registrar("RewardAsset");
}  // namespace

void to_json(nlohmann::json& j, const InviteReward& v) {
  j = nlohmann::json::object();
  j["require"] = v.require;
  json_io::Put(j, "rewardDetail", v.rewardDetail);
}

void from_json(const nlohmann::json& j, InviteReward& v) {
  json_io::RequireObject(j);
  json_io::Get(j, "require", v.require);
  json_io::Get(j, "rewardDetail", v.rewardDetail);
}

void to_json(nlohmann::json& j, const RewardAsset& v) {
  j = nlohmann::json::object();
  j["testInviteReward"] = v.testInviteReward;
  json_io::Put(j, "inviteRewards", v.inviteRewards);
}

void from_json(const nlohmann::json& j, RewardAsset& v) {
  bool testInviteReward = false;
  decltype(v.inviteRewards) inviteRewards;
  const bool ok = json_io::ReadAsset(j, "RewardAsset", [&] {
    json_io::Get(j, "testInviteReward", testInviteReward);
    json_io::Get(j, "inviteRewards", inviteRewards);
  });
  if (!ok) return;
  v.testInviteReward = testInviteReward;
  v.inviteRewards = std::move(inviteRewards);
}

}  // namespace zelko
