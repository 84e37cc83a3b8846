#pragma once
// A scroll view that hands the drags it does not scroll to the nearest scroll area above it: one that
// scrolls only horizontally passes a mainly vertical drag on, and the reverse. The directions are
// taken from the scroll flags when the component is created, so set them before it wakes.
#include <memory>

#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/ScrollRect.h"
#include "ui/widgets/ForwardParentDrag.h"

namespace zelko {

class ScrollRectExt : public platform::ScrollRect {
 public:
  ForwardParentDrag* forwardDrag() const { return run_.forwardDrag.get(); }

  void Awake() override;
  void OnInitializePotentialDrag(platform::PointerEventData& e) override;
  void OnBeginDrag(platform::PointerEventData& e) override;
  void OnDrag(platform::PointerEventData& e) override;
  void OnEndDrag(platform::PointerEventData& e) override;
  PLATFORM_CLONE_BY_COPY(ScrollRectExt)

 private:
  struct Run {
    std::unique_ptr<ForwardParentDrag> forwardDrag;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
