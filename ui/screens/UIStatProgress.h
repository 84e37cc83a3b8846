#pragma once
// One step of a stat progress track on the track's scrolling screen: its name, required value, unlocked
// contents and its normal and premium reward nodes, whose markers follow the player's stat and the
// track's claim lists. It is a cell view of the scroller and the node of the recycled list's rows.
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/CellScroller.h"
#include "ui/widgets/UIProgressReward.h"

namespace platform {
class Localize;
class RectTransform;
class Text;
class TweenSet;
}  // namespace platform

class UIUnlockContents;

namespace zelko {

class ProgressDetail;
class StatProgressGroup;
class UnlockContentDetail;

class UIStatProgress : public platform::Cloneable<UIStatProgress, platform::CellView> {
 public:
  platform::Ref<platform::Text> nameText;          // optional
  platform::Ref<platform::Text> requireValueText;  // optional
  platform::Ref<UIUnlockContents> unlockContents;  // optional
  platform::Ref<UIProgressReward> reward;          // optional
  platform::Ref<UIProgressReward> premiumReward;   // optional
  std::vector<platform::Ref<platform::TweenSet>> showAnimations;
  std::shared_ptr<StatProgressGroup> group;
  // The step shown.
  std::shared_ptr<ProgressDetail> Detail;
  // From this step's requirement to the next one's in the list's order (0 for the last); set by the
  // list, as the design data's own order may differ.
  float stepToNext = 0;

  // The row's own rectangle and the localisation component of nameText, looked up once.
  platform::RectTransform* Rect();
  platform::Localize* NameLoc();
  int32_t RequireValue() const;

  void SetData(std::shared_ptr<StatProgressGroup> progressGroup, std::shared_ptr<ProgressDetail> progressDetail);
  // Every marker again from the player's stat and the track's claim lists.
  virtual void UpdateUI();
  virtual void SetUnlockContents(const std::vector<std::shared_ptr<UnlockContentDetail>>& contents);
  virtual void PlayShowAnimation();
  void DoClaimReward();
  void DoClaimPremiumReward();

  // The reward nodes' claims become this step's.
  void Start() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  platform::Ref<platform::RectTransform> rect_;
  platform::Ref<platform::Localize> nameLoc_;
  bool nameLocLooked_ = false;
};

}  // namespace zelko
