/*
 * Shows achievements as rows that draw themselves from the player's data. The group looks its
 * achievements up once, hands one to each row, and copies or destroys rows until the counts match.
 * A row that gets its achievement subscribes to the quest store, and the notify that comes back is
 * what draws it; nothing else calls Redraw. A click on the claim button goes to the player data,
 * and the row changes only when a notify follows.
 */
#include "ui/quests/UIAchievement.h"

#include <exception>

#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/UserAchievement.h"
#include "player/UserQuest.h"
#include "ui/widgets/PlayerDataLink.h"
#include "ui/widgets/UIProgress.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

using platform::Ref;

// ---------------------------------------------------------------- one row

void UIAchievement::Awake() {
  platform::Button* button = claimButton.get();
  if (!button) return;
  Ref<UIAchievement> self(this);
  run_.claim = button->onClick.Connect([self] {
    if (UIAchievement* row = self.get()) row->OnClaimClicked();
  });
}

void UIAchievement::OnClaimClicked() {
  UserAchievement* data = UserAchievement::Ins();
  // Tested again here because the button's state dates from the last redraw and the method can
  // also be called directly.
  if (!achievement_ || !data || !achievement_->CanClaim() || achievement_->Claimed()) return;
  // Held: a claim may remove the record from the player data.
  const auto achievement = achievement_;
  data->Claim(achievement);
}

void UIAchievement::Subscribe() {
  // Dropped first so that a row given another achievement, or none, stops hearing about the old
  // one.
  run_.subscription.Disconnect();
  // An achievement notifies through the quest store's observers, under its definition id.
  UserQuest* quests = UserQuest::Ins();
  if (!achievement_ || !quests) return;
  run_.subscription = ConnectObserver(*quests, this, {std::to_string(achievement_->DetailId())});
}

void UIAchievement::SetData(std::shared_ptr<zelko::Achievement> achievement) {
  achievement_ = std::move(achievement);
  Subscribe();
}

void UIAchievement::OnEnable() {
  // Subscribing notifies at once, so this also redraws what changed while the row was disabled.
  if (achievement_) Subscribe();
}

void UIAchievement::OnDisable() { run_.subscription.Disconnect(); }

void UIAchievement::OnDestroy() {
  run_.subscription.Disconnect();
  run_.claim.Disconnect();
}

void UIAchievement::OnNotify(IObservable*, const std::vector<std::string>&) { Redraw(); }

void UIAchievement::Redraw() {
  if (!achievement_) return;
  const auto detail = achievement_->Detail();
  if (!detail) return;
  if (platform::Text* label = titleText.get()) label->set_text(detail->name);
  if (platform::Text* label = descriptionText.get()) label->set_text(detail->description);
  if (platform::Image* image = icon.get()) image->set_sprite(detail->icon.name);
  if (UIProgress* shown = progress.get()) shown->SetProgress(achievement_->Progress(), detail->require.value, 0);
  if (UIRewardDetail* rewards = rewardContainer.get()) rewards->SetData(detail->reward);
  const bool claimed = achievement_->Claimed();
  // Only a claimed achievement writes this label; otherwise it keeps the text it has.
  if (platform::Text* label = claimedText.get(); label && claimed) label->set_text(kClaimedText);
  if (platform::Button* button = claimButton.get()) button->set_interactable(achievement_->CanClaim() && !claimed);
}

void UIAchievement::RemapReferences(const platform::CloneMap& map) {
  titleText = map.Map(titleText);
  descriptionText = map.Map(descriptionText);
  claimedText = map.Map(claimedText);
  icon = map.Map(icon);
  progress = map.Map(progress);
  rewardContainer = map.Map(rewardContainer);
  claimButton = map.Map(claimButton);
}

// ---------------------------------------------------------------- the group

void UIAchievementGroup::Awake() {
  // Rows already placed under the group are filled first, in the order found.
  rows_.clear();
  for (UIAchievement* row : gameObject()->GetComponentsInChildren<UIAchievement>(false)) rows_.emplace_back(row);
  std::vector<std::shared_ptr<Achievement>> achievements;
  if (UserAchievement* data = UserAchievement::Ins()) {
    try {
      achievements = data->FindByGroup(groupId.groupId);
    } catch (const std::exception& e) {
      platform::Log::Error("UIAchievementGroup " + gameObject()->name() + ": " + e.what());
      // Leaves the placed rows unfilled but in place. Without player data, in contrast, the list
      // is empty and the last loop removes every row.
      return;
    }
  }
  for (size_t i = 0; i < achievements.size(); ++i) {
    if (i >= rows_.size()) {
      // The first row is the model, so at least one must be placed. With 2 rows and 5
      // achievements, indexes 2, 3 and 4 are copied from row 0, which is already filled by then;
      // SetData below gives each copy its own achievement.
      UIAchievement* model = rows_.empty() ? nullptr : rows_.front().get();
      if (!model) {
        platform::Log::Error("UIAchievementGroup " + gameObject()->name() + ": no row to copy");
        return;
      }
      rows_.emplace_back(platform::Instantiate(model, gameObject()));
    }
    if (UIAchievement* row = rows_[i].get()) row->SetData(achievements[i]);
  }
  // Removes from the back so that filled rows keep their indexes: with 4 rows and 1 achievement,
  // rows 3, 2 and 1 go.
  while (rows_.size() > achievements.size()) {
    if (UIAchievement* row = rows_.back().get()) platform::Destroy(row->gameObject());
    rows_.pop_back();
  }
}

void UIAchievementGroup::RemapReferences(const platform::CloneMap& map) {
  for (auto& row : rows_) row = map.Map(row);
}

}  // namespace zelko
