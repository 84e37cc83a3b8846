#pragma once
// Building blocks of the development screens: titled cards stacked down a body, captions, pill buttons
// and a vertical scroll area, in the look of the screens' sprite styles ("w_...").
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

class UITabContent;
namespace platform {
class ProgressIndicator;
class ProgressTargetImage;
}
namespace zelko {
class UITabItem;
}

namespace content::kit {

inline const platform::Color kInk{0.95f, 0.96f, 1.0f, 1};
inline const platform::Color kMuted{0.72f, 0.76f, 0.9f, 1};
inline const platform::Color kGold{0.965f, 0.765f, 0.263f, 1};
inline constexpr float kMargin = 24;

// A rectangle anchored to its parent's top left corner: `left`, `top` from it, of `size`.
platform::RectTransform* TopLeft(platform::GameObject* object, float left, float top, platform::Vector2 size);

// A card across the parent (kMargin from its sides) whose top is `top` below the parent's top, with
// a title along its top; the card's object is returned, its content area starts 70 below its top.
platform::GameObject* Card(const std::string& name, platform::GameObject* parent, float top, float height,
                           const std::string& title);

// A label at the card's left (or centred), one line of `fontSize`.
platform::Text* Caption(const std::string& name, platform::GameObject* parent, float left, float top,
                        platform::Vector2 size, const std::string& text, int fontSize = 28,
                        platform::TextAnchor alignment = platform::TextAnchor::MiddleLeft,
                        platform::Color colour = kInk);

// A rounded button with a dark label.
platform::Button* Pill(const std::string& name, platform::GameObject* parent, float left, float top,
                       platform::Vector2 size, const std::string& label, std::function<void()> onClick = {},
                       const std::string& sprite = "w_pill");

// An item of a tab bar at `left` along the top of `labels`: a button, over a label (none when `label`
// is empty) whose switcher shows the selection in bold.
zelko::UITabItem* TabItem(const std::string& name, platform::GameObject* labels, float left, platform::Vector2 size,
                          const std::string& label, UITabContent* panel, const std::string& sprite);

// A list at `left`, `top` of the parent, `size` big, that stacks its rows down from its top `spacing`
// apart at their own heights.
platform::VerticalLayoutGroup* Column(const std::string& name, platform::GameObject* parent, float left, float top,
                                      platform::Vector2 size, float spacing);

// A progress bar `size` big at `left`, `top` of the parent: a track under a gold fill, empty at first,
// the fill one of the indicator's targets.
struct ProgressBar {
  platform::GameObject* object;
  platform::ProgressIndicator* indicator;
  platform::GameObject* track;
  platform::ProgressTargetImage* fill;
};
ProgressBar Progress(platform::GameObject* parent, float left, float top, platform::Vector2 size);

// The frame of a tab bar `width` x `height` at `left`, `top` of the parent: a strip of labels 76 tall
// named `stripName`, a cursor under the labels, and the pages' container below them.
struct TabBarParts {
  platform::GameObject* bar;
  platform::GameObject* strip;
  platform::GameObject* cursor;
  platform::GameObject* labels;
  platform::GameObject* contents;
};
TabBarParts TabBar(platform::GameObject* parent, float left, float top, float width, float height,
                   const std::string& stripName = "Strip");

// Shows the debug cheats, which hide themselves as they wake, where the profile allows them.
class ShowCheats : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> cheats;
  void Start() override;
};

// A vertical scroll area over the whole parent; its content (returned) is `height` tall, pinned to the
// top. `Ext` picks the scroll view's class.
template <class Scroll = platform::ScrollRect>
platform::RectTransform* VerticalScroll(platform::GameObject* parent, float height, Scroll** made = nullptr);

}  // namespace content::kit

#include "content/screens/ScreenKit.inl"
