#pragma once
// A stat progress track on the virtualised list with recycled rows: one row per step, each holding the
// step's node (the list's default node, or the step's own template), a fill bar beside the rows up to the
// player's value with a cursor at its end, and a button that scrolls back to the current step when it is
// out of view.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/util/Ids.h"
#include "platform/Math.h"
#include "platform/NotCopied.h"
#include "platform/ui/RecycledList.h"
#include "ui/screens/StatProgressFill.h"

namespace platform {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace zelko {

class ProgressDetail;
class StatProgressGroup;
class StatProgressGroupDetail;
class UIStatProgress;
class UIUserProgressorList;

// The list's parameters: the row template (the row's root, with a child "Container" for the node).
struct UserProgressorParams : platform::RecycledListParams {};

class ProgressDetailViewHolder : public platform::ResizableRow {
 public:
  platform::Ref<UIUserProgressorList> scroller;
  std::shared_ptr<zelko::ProgressDetail> ProgressDetail;
  platform::Ref<UIStatProgress> UIProgressNode;
  platform::Ref<platform::RectTransform> Container;
  platform::Ref<UIStatProgress> defaultNode;
  // The row's instance of each step's own template, by the template's name.
  std::map<std::string, platform::Ref<UIStatProgress>> progressNodes;

  // Whether a step (by id) has played its show animation, for every list of the process.
  static std::map<int32_t, bool>& animateds();

  void CollectViews() override;
  void SetData(std::shared_ptr<StatProgressGroup> group, std::shared_ptr<zelko::ProgressDetail> step);
};

class UIUserProgressorList
    : public platform::Cloneable<UIUserProgressorList,
                                 platform::RecycledListView<UserProgressorParams, ProgressDetailViewHolder>> {
 public:
  UserStatId stat{-1};
  platform::Ref<platform::Text> currentValueText;  // optional
  platform::Ref<UIStatProgress> statProgress;      // the default node's template
  platform::Ref<platform::Image> fillBar;          // optional; with it, cursor and focusButton are used
  platform::Ref<platform::RectTransform> cursor;
  platform::Ref<platform::Button> focusButton;
  float focusInset = 0.5f;
  std::shared_ptr<StatProgressGroup> group;
  std::shared_ptr<StatProgressGroupDetail> groupDetail;
  // The track's steps by requirement (a copy: the design data's own order stays).
  std::vector<std::shared_ptr<zelko::ProgressDetail>> progresses;
  std::vector<UIStatProgress*> visibleItems;
  int32_t currentValue = 0;
  ProgressDetailViewHolder* minView = nullptr;
  ProgressDetailViewHolder* maxView = nullptr;
  float minHalfStepToNext = 0;
  float maxHalfStepToNext = 0;

  // Resolves the track once; "Stat == -1" (std::invalid_argument) without a stat.
  void UpdateProgresses();
  void FocusCurrent(float duration);
  void UpdateFillBar();
  // After the player's value or claims changed: the value read again, the rows shown redrawn and the
  // bar tested again.
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  ProgressDetailViewHolder* CreateHolder(int index) override;
  void UpdateHolder(ProgressDetailViewHolder& holder) override;

 private:
  StatProgressFill Fill();
  void OnScrollPositionChanged();
  platform::Canvas* CanvasAbove();

  struct Running {
    platform::Ref<platform::Canvas> canvas;
    bool canvasLooked = false;
    float lastPosition = -1;
    std::vector<float> steps;  // by index of progresses
    platform::Connection focus;
  };
  platform::NotCopied<Running> run_;
};

}  // namespace zelko
