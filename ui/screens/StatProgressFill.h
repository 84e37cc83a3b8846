#pragma once
// What the two track lists share: the fill bar beside the visible step rows that runs up to the player's
// value, its cursor, and the test whether the current step lies out of view (then the bar is full or
// empty and the focus button shows).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace platform {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace zelko {

class ProgressDetail;
class UIStatProgress;

class StatProgressGroup;
class StatProgressGroupDetail;

// The track a list shows for a stat (its linked track when it has one), the player's record of it and
// its steps by requirement in a list of the screen's own (the design data keeps its order).
struct ShownTrack {
  std::shared_ptr<StatProgressGroupDetail> detail;
  std::shared_ptr<StatProgressGroup> group;
  std::vector<std::shared_ptr<ProgressDetail>> steps;
  std::vector<float> stepsToNext;  // by index of steps

  // "Stat == -1" (std::invalid_argument) without a stat; a missing track or record is logged for `owner`.
  static ShownTrack Resolve(int32_t stat, const char* owner);
};

struct StatProgressFill {
  platform::Image* fillBar = nullptr;
  platform::RectTransform* cursor = nullptr;       // optional
  platform::Text* currentValueText = nullptr;      // optional
  platform::Button* focusButton = nullptr;         // optional
  platform::Canvas* canvas = nullptr;              // the canvas above the list, for its camera

  // The rows' marks over the visible nodes, in the list's order: the upper mark is the max row's
  // requirement plus its step (it moves when a row's requirement passes the mark), the lower the least
  // requirement.
  struct Marks {
    int32_t upper = 0;
    int32_t lower = INT32_MAX;
    UIStatProgress* maxRow = nullptr;
    UIStatProgress* minRow = nullptr;
  };
  static Marks Mark(const std::vector<UIStatProgress*>& nodes);

  // The out-of-view test with the marks and the rows' half steps: an empty or a full bar and the focus
  // button, or the bar drawn over the rows (`visible` in any order) and the button hidden.
  void Test(const Marks& marks, float minHalfStepToNext, float maxHalfStepToNext, int32_t value,
            std::vector<UIStatProgress*> visible) const;
  // The bar's end at the value between the visible rows; nothing without a visible row.
  void Update(std::vector<UIStatProgress*> visible, int32_t value) const;

  // From the anchor row's pivot to the fill's end, `d` above the anchor's requirement. Throws
  // std::invalid_argument for a fill that is neither horizontal nor vertical.
  static platform::Vector2 UpdateLocalPosition(const platform::Image& bar, UIStatProgress& anchor, UIStatProgress* next,
                                               float d);
  // The length of the fill up to a point in the bar's own space.
  static float GetFillPos(const platform::Image& bar, platform::Vector2 point);
  // For steps sorted by requirement: each one's step to the next (0 for the last).
  static std::vector<float> StepsToNext(const std::vector<std::shared_ptr<ProgressDetail>>& sorted);
  // The index of the last step whose requirement is at most the value; 0 when there is none.
  static int CurrentIndex(const std::vector<int32_t>& requirements, int32_t value);
};

}  // namespace zelko
