#pragma once
// Swipeable pages: a tab bar whose panels lie side by side. A horizontal drag moves the current page
// and its neighbour at half the finger's speed; on release the pages slide to the neighbour when the
// finger travelled at least dragThreshold of the page width, and spring back otherwise. Choosing an
// item slides its page in from beside the current one. A vertical drag, or pulling the first page
// right or the last reachable page left, goes to the scroll area above.
//
// A change raises onTabSelected, then onPageWillChange when the slide begins, then onPageChanged
// scrollDuration seconds later (at once, without onPageWillChange, when playAnimation is off). The
// slides run on real time; while one runs, FocusTab does nothing and new drags are ignored.
#include <memory>
#include <utility>
#include <vector>

#include "platform/Event.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/Tween.h"
#include "platform/ui/PointerEventData.h"
#include "ui/widgets/ForwardParentDrag.h"
#include "ui/widgets/UITab.h"

namespace zelko {

class UIPages : public UITab,
                public platform::IInitializePotentialDragHandler,
                public platform::IBeginDragHandler,
                public platform::IDragHandler,
                public platform::IEndDragHandler {
 public:
  float dragThreshold = 0.2f;
  float dragDamp = 0.5f;
  bool dragEnabled = true;
  bool playAnimation = true;
  platform::Event<UITabItem*> onPageChanged;
  platform::Event<UITabItem*> onPageWillChange;

  // How many pages, from the first, swipes and animated changes can reach; kept within [0, items].
  int VisiblePage() const { return run_.visiblePage; }
  void set_VisiblePage(int value);
  bool smoothMoving() const { return run_.smoothMoving; }
  ForwardParentDrag* forwardParentDrag() const { return run_.forwardParentDrag.get(); }

  using UITab::FocusTab;
  void FocusTab(UITabItem* item) override;
  void SetFocusTab(UITabItem* item) override;
  void AddTab(UITabItem* item, UITabContent* content) override;
  void UpdateListTab() override;

  void OnInitializePotentialDrag(platform::PointerEventData& e) override;
  void OnBeginDrag(platform::PointerEventData& e) override;
  void OnDrag(platform::PointerEventData& e) override;
  void OnEndDrag(platform::PointerEventData& e) override;

  void Start() override;
  void OnDisable() override;
  PLATFORM_CLONE_BY_COPY(UIPages)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void Settle();
  void UpdateVisibility(int count);
  // False when the target page is out of reach (nothing happens then).
  bool SmoothChangePage(int step, platform::Vector2 delta);
  void SpringBack(platform::Vector2 moved);
  void MoveVisible(platform::Vector2 delta, bool animated);
  void EndSlide(bool raisePageChanged);
  void FinishSlideNow();
  void UpdatePosition(float dx);
  bool OutOfBounds(float dx);
  // A screen point in the space the panels are placed in.
  platform::Vector2 LocalPoint(platform::Vector2 screen);
  platform::RectTransform* CurrentPanelRect();

  struct Run {
    std::unique_ptr<ForwardParentDrag> forwardParentDrag;
    platform::Vector2 lastPosition{};
    platform::Vector2 rootPosition{};
    float pageSize = 0;
    bool isOutBound = false;
    bool smoothMoving = false;
    bool skipDrag = false;
    bool dragging = false;
    std::vector<platform::Ref<UITabContent>> visibleTabContents;
    int visiblePage = 0;
    // The slide under way: its moves and the call that ends it.
    std::vector<platform::Tween> moves;
    std::vector<std::pair<platform::Ref<platform::RectTransform>, platform::Vector2>> destinations;
    platform::Tween end;
    bool endRaisesPageChanged = false;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
