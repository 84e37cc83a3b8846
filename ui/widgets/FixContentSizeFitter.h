#pragma once
// A content-size fitter that may be dirtied while the toolkit lays out: a request made during a layout
// rebuild (which the toolkit refuses) is made again one frame later. Each axis is unconstrained or
// takes its rectangle's layout minimum or preferred size.
#include "platform/ui/Color.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace zelko {

class FixContentSizeFitter : public platform::CopyableComponent,
                             public platform::ILayoutSelfController,
                             public platform::IRectDimensionsListener {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit() const { return m_HorizontalFit; }
  void set_horizontalFit(FitMode value);
  FitMode verticalFit() const { return m_VerticalFit; }
  void set_verticalFit(FitMode value);

  // The toolkit's two layout passes.
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  // Asks for a layout rebuild of its rectangle: at once, or one frame later from inside a rebuild;
  // nothing while the component is not active.
  void SetDirty();

  // Set-if-changed helpers; true when a new value was stored.
  static bool SetColor(platform::Color& current, const platform::Color& value);
  template <class T>
  static bool SetStruct(T& current, const T& value) {
    if (current == value) return false;
    current = value;
    return true;
  }
  template <class T>
  static bool SetClass(T*& current, T* value) {
    if ((current == nullptr && value == nullptr) || (current != nullptr && current == value)) return false;
    current = value;
    return true;
  }

  // The rectangle properties it drives.
  const platform::DrivenRectTransformTracker& tracker() const { return run_.tracker; }

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  PLATFORM_CLONE_BY_COPY(FixContentSizeFitter)

 private:
  platform::RectTransform* rectTransform();
  void HandleSelfFittingAlongAxis(int axis);
  void DelayedSetDirty(platform::RectTransform* rect);

  FitMode m_HorizontalFit = FitMode::Unconstrained;
  FitMode m_VerticalFit = FitMode::Unconstrained;
  struct Run {
    platform::Ref<platform::RectTransform> rect;
    platform::DrivenRectTransformTracker tracker;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
