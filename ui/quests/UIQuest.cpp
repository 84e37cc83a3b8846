/*
 * Keeps one quest row in step with its quest. The quest comes from SetData or, with a fixed id,
 * from the store each time the row is enabled; both paths lead to Subscribe, whose notify runs
 * UpdateUI. The buttons are wired in Start and end in DoClaim and DoNavigation. A claim tells the
 * owner's callback first and reaches the player data only if the row still exists and is set to
 * consume the reward itself.
 */
#include "ui/quests/UIQuest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Localize.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/Text.h"
#include "player/Quest.h"
#include "player/UserQuest.h"
#include "ui/navigation/NavigationHandler.h"
#include "ui/widgets/PlayerDataLink.h"
#include "ui/widgets/UIProgress.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

using platform::Ref;

namespace {
// An unset node is skipped, which is what lets the optional nodes stay empty.
void SetShown(const Ref<platform::GameObject>& node, bool shown) {
  if (platform::GameObject* object = node.get()) object->SetActive(shown);
}

// A label with a localisation component shows the term's translation; a plain one the text itself.
void ShowTerm(platform::Text* label, platform::Localize* loc, const std::string& text) {
  if (loc) loc->SetTerm(text);
  else if (label) label->set_text(text);
}
}  // namespace

std::shared_ptr<QuestGroup> UIQuest::QuestGroup() {
  // A failed lookup is not kept and is tried again at the next call. SetData and OnEnable drop the
  // kept group when the quest changes.
  if (!questGroup_ && quest_) questGroup_ = quest_->QuestGroup();
  return questGroup_;
}

platform::Localize* UIQuest::NameLoc() {
  // One flag covers both labels, which is why DescLoc goes through here. Remembering that the
  // search was done also spares labels without the component a new search at every redraw.
  if (!run_.lookedUp) {
    run_.lookedUp = true;
    if (platform::Text* label = nameText.get()) run_.nameLoc = Ref<platform::Localize>(label->GetComponent<platform::Localize>());
    if (platform::Text* label = descriptionText.get())
      run_.descLoc = Ref<platform::Localize>(label->GetComponent<platform::Localize>());
  }
  return run_.nameLoc.get();
}

platform::Localize* UIQuest::DescLoc() {
  NameLoc();
  return run_.descLoc.get();
}

void UIQuest::Subscribe() {
  run_.subscription.Disconnect();
  UserQuest* quests = UserQuest::Ins();
  if (!quest_ || !quests) return;
  // Under the scope of the quest's definition, as the quest notifies; told at once.
  run_.subscription = ConnectObserver(*quests, this, {std::to_string(quest_->DetailId())});
}

void UIQuest::Unsubscribe() { run_.subscription.Disconnect(); }

void UIQuest::SetData(std::shared_ptr<zelko::Quest> quest) {
  Unsubscribe();
  // Handing in the same quest again keeps its group; a different quest must not answer with the
  // old one's.
  if (quest != quest_) questGroup_.reset();
  quest_ = std::move(quest);
  Subscribe();
}

void UIQuest::OnNotify(IObservable*, const std::vector<std::string>&) { UpdateUI(); }

void UIQuest::Start() {
  if (platform::Button* button = claimButton.get()) {
    Ref<UIQuest> self(this);
    run_.claim = button->onClick.Connect([self] {
      if (UIQuest* row = self.get()) row->DoClaim();
    });
  }
  if (platform::Button* button = navigationButton.get()) {
    // Judged by the quest held when Start runs, so the quest must be set before then for its
    // navigation to be wired.
    const auto detail = quest_ ? quest_->Detail() : nullptr;
    if (!detail || !detail->isNavigation) {
      button->set_interactable(false);
    } else {
      Ref<UIQuest> self(this);
      run_.navigation = button->onClick.Connect([self] {
        if (UIQuest* row = self.get()) row->DoNavigation();
      });
    }
  }
}

void UIQuest::OnEnable() {
  // A fixed id overrides what SetData gave, even with nothing when the store has no such quest.
  // The row then keeps what it last drew.
  if (UserQuest* quests = UserQuest::Ins(); quests && questId.id != -1) {
    auto found = quests->Find(questId.id);
    if (found != quest_) questGroup_.reset();
    quest_ = std::move(found);
  }
  if (quest_) Subscribe();
}

void UIQuest::OnDisable() {
  if (quest_) Unsubscribe();
}

void UIQuest::OnDestroy() {
  Unsubscribe();
  run_.claim.Disconnect();
  run_.navigation.Disconnect();
}

void UIQuest::UpdateUI() {
  if (!quest_) return;
  const auto detail = quest_->Detail();
  if (!detail) return;
  ShowTerm(nameText.get(), NameLoc(), detail->displayName);
  ShowTerm(descriptionText.get(), DescLoc(), detail->description);

  const int64_t required = quest_->RequireValue();
  const int64_t value = quest_->progress.value;
  if (platform::ProgressIndicator* bar = progressor.get()) {
    bar->set_minValue(0);
    bar->set_maxValue(static_cast<float>(required));
    bar->SetValue(static_cast<float>(value));
  }
  if (UIProgress* shown = progress.get()) shown->SetProgress(value, required, 0);
  if (platform::Text* points = pointRewardText.get(); points && detail->pointEnabled)
    points->set_text(std::to_string(detail->point));
  if (UIRewardDetail* rewards = rewardsContainer.get()) rewards->SetData(quest_->Reward());

  const bool canClaim = quest_->CanClaim();
  const bool claimed = quest_->Claimed();
  if (platform::Button* button = claimButton.get()) {
    button->set_interactable(canClaim && !claimed);
    // With both hide flags set, the button is hidden while the quest is in progress, shown while
    // it can be claimed and hidden again once claimed. With both off it stays visible and only its
    // interactable state changes.
    bool shown = !hideClaimButtonWhenInProgress || canClaim;
    if (claimed && hideClaimButtonWhenClaimed) shown = false;
    button->gameObject()->SetActive(shown);
  }
  SetShown(claimedNode, claimed);
  SetShown(inProgressNode, !canClaim);
  // The way to the quest is offered only until it can be claimed. A quest without navigation is
  // left alone here, since Start is what disables its button.
  if (platform::Button* button = navigationButton.get(); button && detail->isNavigation)
    button->set_interactable(!canClaim);
}

void UIQuest::DoClaim() {
  // Repeats the condition that enables the button, because the drawn state may be older than the
  // quest.
  if (!quest_ || !quest_->CanClaim() || quest_->Claimed()) return;
  // Held: the claim may remove the quest from the store and the row from its list.
  const auto quest = quest_;
  Ref<UIQuest> self(this);
  if (onQuestClaimed) onQuestClaimed(this);
  // The callback may have destroyed the row, so self is tested before AutoConsumeReward reads a
  // member. With auto consume off, telling the callback is all that happens here.
  if (self.get() && AutoConsumeReward()) UserQuest::DoClaim(quest, 1);
}

void UIQuest::DoNavigation() {
  const auto detail = quest_ ? quest_->Detail() : nullptr;
  if (!detail || !detail->isNavigation) return;
  if (auto* handler = NavigationHandler::Ins()) handler->DoNavigate(detail->navigationId);
}

// Without this a clone would draw into the labels and buttons of the row it was copied from, so a
// new reference field needs its line here too.
void UIQuest::RemapReferences(const platform::CloneMap& map) {
  nameText = map.Map(nameText);
  descriptionText = map.Map(descriptionText);
  pointRewardText = map.Map(pointRewardText);
  progressor = map.Map(progressor);
  rewardsContainer = map.Map(rewardsContainer);
  claimButton = map.Map(claimButton);
  navigationButton = map.Map(navigationButton);
  claimedNode = map.Map(claimedNode);
  inProgressNode = map.Map(inProgressNode);
  progress = map.Map(progress);
}

}  // namespace zelko
