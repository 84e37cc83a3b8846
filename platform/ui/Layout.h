#pragma once
// Automatic layout: elements report minimum, preferred and flexible sizes; controllers (layout
// groups, content-size fitters) place and size rectangles from them. A rebuild works like this:
// sizes are gathered children first and applied parents first, the horizontal axis before the
// vertical one (so heights may depend on widths). Every root canvas rebuilds its tree once a frame,
// in its late update; ForceRebuildLayoutImmediate does it at once for one subtree.
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {

class RectTransform;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  constexpr RectOffset() = default;
  constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
  constexpr int horizontal() const { return left + right; }
  constexpr int vertical() const { return top + bottom; }
  constexpr bool operator==(const RectOffset&) const = default;
};

// A negative size means "no say"; the element with the highest priority that has a say wins.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() { Forget(this); }
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;

  // Controllers in existence. Only controllers read the sizes the elements report, so a rebuild
  // visits the subtrees that hold one and nothing else.
  static int LiveCount();
  static std::vector<ILayoutController*> Live();

 protected:
  ILayoutController() { Keep(this); }
  ILayoutController(const ILayoutController&) { Keep(this); }
  ILayoutController& operator=(const ILayoutController&) { return *this; }

 private:
  static void Keep(ILayoutController* controller);
  static void Forget(ILayoutController* controller);
};

// A controller of its own rectangle; runs before the other controllers of the same object.
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

// Overrides the sizes an object reports (priority 1), or takes it out of its parent's layout.
class LayoutElement : public CopyableComponent, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  void set_ignoreLayout(bool v) { ignoreLayout_ = v; }
  float minWidth() const override { return minWidth_; }
  void set_minWidth(float v) { minWidth_ = v; }
  float minHeight() const override { return minHeight_; }
  void set_minHeight(float v) { minHeight_ = v; }
  float preferredWidth() const override { return preferredWidth_; }
  void set_preferredWidth(float v) { preferredWidth_ = v; }
  float preferredHeight() const override { return preferredHeight_; }
  void set_preferredHeight(float v) { preferredHeight_ = v; }
  float flexibleWidth() const override { return flexibleWidth_; }
  void set_flexibleWidth(float v) { flexibleWidth_ = v; }
  float flexibleHeight() const override { return flexibleHeight_; }
  void set_flexibleHeight(float v) { flexibleHeight_ = v; }
  int layoutPriority() const override { return layoutPriority_; }
  void set_layoutPriority(int v) { layoutPriority_ = v; }

  PLATFORM_CLONE_BY_COPY(LayoutElement)

 private:
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1, flexibleWidth_ = -1,
        flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

class LayoutUtility {
 public:
  // axis 0 is horizontal, 1 vertical. Minimum and flexible default to 0; preferred is at least the minimum.
  static float GetMinSize(const RectTransform* rect, int axis);
  static float GetPreferredSize(const RectTransform* rect, int axis);
  static float GetFlexibleSize(const RectTransform* rect, int axis);
  static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
  static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
  static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
  static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
};

class LayoutRebuilder {
 public:
  // Runs the layout of the subtree under `rect` now (active objects and enabled components only).
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // True while a rebuild runs its passes (a controller or element called from it asks).
  static bool IsRebuildingLayout();
  // Asks for a rebuild of the rectangle's layout. Each root canvas rebuilds its whole tree every frame,
  // so the request is kept until the next rebuild that covers the rectangle. During a rebuild the
  // request is refused (a warning): a controller that dirties its rectangle from inside the passes
  // must ask again after them.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // A request not yet covered by a rebuild.
  static bool IsMarkedForRebuild(const RectTransform* rect);
  // Tells the dimension listeners of the rebuild's changes at the end of the outermost rebuild.
  static void CheckDimensionsWhenDone();
};

// What a layout controller drives of a rectangle. A record for tools and tests; the layout itself does
// not read it.
enum class DrivenTransformProperties : unsigned {
  None = 0,
  AnchoredPositionX = 1u << 0,
  AnchoredPositionY = 1u << 1,
  AnchorMinX = 1u << 2,
  AnchorMinY = 1u << 3,
  AnchorMaxX = 1u << 4,
  AnchorMaxY = 1u << 5,
  SizeDeltaX = 1u << 6,
  SizeDeltaY = 1u << 7,
  PivotX = 1u << 8,
  PivotY = 1u << 9,
  AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
  Anchors = AnchorMinX | AnchorMinY | AnchorMaxX | AnchorMaxY,
  SizeDelta = SizeDeltaX | SizeDeltaY,
};
constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
  return static_cast<DrivenTransformProperties>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasAny(DrivenTransformProperties set, DrivenTransformProperties of) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(of)) != 0;
}

// The rectangles one controller drives and which of their properties.
class DrivenRectTransformTracker {
 public:
  struct Entry {
    Ref<RectTransform> rect;
    DrivenTransformProperties properties = DrivenTransformProperties::None;
  };
  void Add(RectTransform* rect, DrivenTransformProperties properties);
  void Clear() { entries_.clear(); }
  const std::vector<Entry>& entries() const { return entries_; }
  // What is recorded for the rectangle; None when it is not recorded.
  DrivenTransformProperties PropertiesOf(const RectTransform* rect) const;
  bool Contains(const RectTransform* rect) const;

 private:
  std::vector<Entry> entries_;
};

// The base of layout groups: padding, alignment of the children block, and the children taken part.
class LayoutGroup : public CopyableComponent, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return found_.totalMin[0]; }
  float preferredWidth() const override { return found_.totalPreferred[0]; }
  float flexibleWidth() const override { return found_.totalFlexible[0]; }
  float minHeight() const override { return found_.totalMin[1]; }
  float preferredHeight() const override { return found_.totalPreferred[1]; }
  float flexibleHeight() const override { return found_.totalFlexible[1]; }


 protected:
  RectTransform* rectTransform() const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Where a block of `requiredSpaceWithoutPadding` starts on the axis, after padding and alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  // Anchors the child to the top left and places it `pos` from the start edge, optionally sizing it.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);

  // The active children taking part, as gathered at the start of the last rebuild (still alive).
  std::vector<RectTransform*> rectChildren() const;
  // What the last layout found; a copy lays out its own children.
  struct Found {
    std::vector<Ref<RectTransform>> gathered;
    float totalMin[2] = {0, 0};
    float totalPreferred[2] = {0, 0};
    float totalFlexible[2] = {0, 0};
  };
  NotCopied<Found> found_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool reverseArrangement = false;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                     float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  PLATFORM_CLONE_BY_COPY(HorizontalLayoutGroup)
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  PLATFORM_CLONE_BY_COPY(VerticalLayoutGroup)
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  PLATFORM_CLONE_BY_COPY(GridLayoutGroup)

 protected:
  // Axis 0 sizes the cells, axis 1 places them on both axes; a subclass may place them its own way.
  virtual void SetCellsAlongAxis(int axis);
};

// Sizes its own rectangle to the minimum or preferred size of its content.
class ContentSizeFitter : public CopyableComponent, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  PLATFORM_CLONE_BY_COPY(ContentSizeFitter)

 private:
  void Fit(int axis);
};

}  // namespace platform
