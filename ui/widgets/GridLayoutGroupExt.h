#pragma once
// A grid whose last, partly filled line is aligned by its own cell count: full lines sit as in an
// ordinary grid, and with a centred alignment 7 cells in 3 columns put the seventh under the middle.
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Layout.h"

namespace zelko {

class GridLayoutGroupExt : public platform::GridLayoutGroup {
 public:
  const platform::DrivenRectTransformTracker& tracker() const { return run_.tracker; }
  PLATFORM_CLONE_BY_COPY(GridLayoutGroupExt)

 protected:
  void SetCellsAlongAxis(int axis) override;

 private:
  struct Run {
    platform::DrivenRectTransformTracker tracker;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
