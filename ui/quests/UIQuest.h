#pragma once
// One quest row: name, description, progress, point value, rewards, a claim button and a button that
// goes to where the quest is done. It follows its quest through the quest store's observers and
// redraws whole at every notify.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class Localize;
class ProgressIndicator;
class Text;
}  // namespace platform

class UIProgress;

namespace zelko {

class Quest;
class QuestGroup;
class UIRewardDetail;

class UIQuest : public platform::Cloneable<UIQuest, BaseUIData<std::shared_ptr<zelko::Quest>>>, public IObserver {
 public:
  // A fixed quest to show; none (-1) shows what SetData gives.
  QuestId questId{-1, -1};
  platform::Ref<platform::Text> nameText;
  platform::Ref<platform::Text> descriptionText;
  platform::Ref<platform::Text> pointRewardText;               // optional
  platform::Ref<platform::ProgressIndicator> progressor;       // optional
  platform::Ref<UIRewardDetail> rewardsContainer;              // optional
  platform::Ref<platform::Button> claimButton;                 // optional
  platform::Ref<platform::Button> navigationButton;            // optional
  bool hideClaimButtonWhenInProgress = false;
  bool hideClaimButtonWhenClaimed = false;
  platform::Ref<platform::GameObject> claimedNode;             // optional
  platform::Ref<platform::GameObject> inProgressNode;          // optional
  platform::Ref<UIProgress> progress;                          // optional
  // Set by the group list; told before the claim reaches the player data.
  std::function<void(UIQuest*)> onQuestClaimed;

  bool AutoConsumeReward() const { return autoConsumeReward_; }
  void set_AutoConsumeReward(bool value) { autoConsumeReward_ = value; }
  const std::shared_ptr<zelko::Quest>& Quest() const { return quest_; }
  // Looked up once and kept.
  std::shared_ptr<zelko::QuestGroup> QuestGroup();
  platform::Localize* NameLoc();
  platform::Localize* DescLoc();

  void SetData(std::shared_ptr<zelko::Quest> quest) override;
  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  virtual void UpdateUI();
  virtual void DoClaim();
  virtual void DoNavigation();

  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void Subscribe();
  void Unsubscribe();

  bool autoConsumeReward_ = true;
  std::shared_ptr<zelko::Quest> quest_;
  std::shared_ptr<zelko::QuestGroup> questGroup_;
  struct Run {
    platform::Connection subscription;
    platform::Connection claim;
    platform::Connection navigation;
    platform::Ref<platform::Localize> nameLoc;
    platform::Ref<platform::Localize> descLoc;
    bool lookedUp = false;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
