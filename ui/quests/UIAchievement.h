#pragma once
// The achievements of one achievement group: one row each, built once when the group is created. A
// row follows its achievement (title, description, icon, progress towards the required stat value,
// rewards) and claims it with its claim button.
#include <memory>
#include <string>
#include <vector>

#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

class UIProgress;

namespace zelko {

class Achievement;
class UIRewardDetail;

class UIAchievement : public platform::Cloneable<UIAchievement>, public IObserver {
 public:
  static constexpr const char* kClaimedText = "Claimed";

  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> descriptionText;
  platform::Ref<platform::Text> claimedText;
  platform::Ref<platform::Image> icon;
  platform::Ref<UIProgress> progress;
  platform::Ref<UIRewardDetail> rewardContainer;
  platform::Ref<platform::Button> claimButton;

  const std::shared_ptr<zelko::Achievement>& Achievement() const { return achievement_; }

  // Stores it and follows it (redrawn at once).
  void SetData(std::shared_ptr<zelko::Achievement> achievement);
  // Claims the achievement through the player data, which pays it once.
  void OnClaimClicked();

  // A press of the claim button claims.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;

  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void Subscribe();
  void Redraw();

  std::shared_ptr<zelko::Achievement> achievement_;
  struct Run {
    platform::Connection subscription;
    platform::Connection claim;
  };
  platform::NotCopied<Run> run_;
};

class UIAchievementGroup : public platform::Cloneable<UIAchievementGroup> {
 public:
  AchievementGroupId groupId{-1};

  const std::vector<platform::Ref<UIAchievement>>& UIAchievements() const { return rows_; }

  // Builds the rows once.
  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  std::vector<platform::Ref<UIAchievement>> rows_;
};

}  // namespace zelko
