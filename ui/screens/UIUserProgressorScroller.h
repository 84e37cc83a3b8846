#pragma once
// A stat progress track on the virtualised scroller: the step nodes are the scroller's recycled cells
// (the default template, or a step's own), with the fill bar, its cursor and the focus button of the
// list form. The scroller is its own data source.
#include <map>
#include <memory>
#include <vector>

#include "core/util/Ids.h"
#include "platform/NotCopied.h"
#include "platform/DelayedCall.h"
#include "platform/ui/CellScroller.h"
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

class UIUserProgressorScroller : public platform::Cloneable<UIUserProgressorScroller, platform::CellScroller>,
                                 public platform::ICellSource {
 public:
  UserStatId stat{-1};
  platform::Ref<platform::Text> currentValueText;  // optional
  platform::Ref<UIStatProgress> defaultPrefab;
  platform::Ref<platform::Image> fillBar;
  platform::Ref<platform::RectTransform> cursor;
  platform::Ref<platform::Button> focusButton;
  std::shared_ptr<StatProgressGroup> group;
  std::shared_ptr<StatProgressGroupDetail> groupDetail;
  std::vector<std::shared_ptr<ProgressDetail>> progresses;
  UIStatProgress* minView = nullptr;
  UIStatProgress* maxView = nullptr;
  std::vector<UIStatProgress*> visibleViews;
  int32_t currentValue = 0;
  int32_t maxValue = 0;
  int32_t minValue = INT32_MAX;
  float minHalfStepToNext = 0;
  float maxHalfStepToNext = 0;
  // A fill update waits for the next frame.
  bool willUpdateFillBarCorountine = false;
  // Steps (by id) whose show animation this scroller played.
  std::map<int32_t, bool> animateds;

  void UpdateProgresses();
  void FocusCurrent(float duration);
  void UpdateFillBar();
  // After the player's value or claims changed: the value read again, the cells shown redrawn and the
  // bar tested again.
  void Refresh();

  int GetNumberOfCells(platform::CellScroller& scroller) override;
  float GetCellViewSize(platform::CellScroller& scroller, int dataIndex) override;
  platform::CellView* GetCellView(platform::CellScroller& scroller, int dataIndex) override;
  using CellScroller::GetCellView;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  const UIStatProgress* TemplateOf(int dataIndex) const;
  void OnCellVisibilityChanged(platform::CellView& cell);
  void RebuildVisible();
  void OnScroll();
  StatProgressFill Fill();

  struct Running {
    platform::Ref<platform::Canvas> canvas;
    bool canvasLooked = false;
    bool started = false;
    platform::Connection focus;
    platform::Connection scroll;
    platform::Connection visibility;
    std::vector<float> steps;  // by index of progresses
    platform::DelayedCalls calls;
    platform::DelayedCall nextFrame;
  };
  platform::NotCopied<Running> run_;
};

}  // namespace zelko
