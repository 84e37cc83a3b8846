/*
 * Builds the scene that tests of a tab bar share and offers helpers to read its state. BuildBar
 * creates the items, panels and cursor under an inactive root and adds the bar last; the test then
 * configures the bar and calls Start to switch the root on and run a step. Items and panels are
 * kept in parallel lists, so one index names a tab and its page, and selections are logged by that
 * index in events_.
 */
#pragma once
// A bar of five tab items (200 x 200 each, along the top of a 1000 x 1800 area) over five panels
// stretched over the area below (1000 wide, so a page is 1000 units), and a cursor; built inactive and
// switched on once the bar (a UITab or UIPages) is configured.
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "platform/ui/ProgressIndicator.h"
#include "ui/widgets/UISwitcher.h"
#include "ui/widgets/UITab.h"

namespace widget_test {

class TabTest : public WidgetTest {
 protected:
  // Bar needs the fields labelContainer, contentContainer and cursor and the event onTabSelected.
  template <class Bar>
  Bar* BuildBar(int count = 5) {
    root_ = MakeRect("Tabs", canvas_, {1000, 1800})->gameObject();
    root_->SetActive(false);
    // Measured from the root's centre, the labels span y 700 to 900 and the contents -900 to 700,
    // so the two meet without a gap.
    labels_ = MakeRect("Labels", root_, {1000, 200}, {0, 800});
    contents_ = MakeRect("Contents", root_, {1000, 1600}, {0, -100});
    items_.clear();
    panels_.clear();
    // The item centres run -400, -200, 0, 200, 400, which fills the 1000 wide bar. A count above
    // five runs past its right edge.
    for (int i = 0; i < count; ++i) {
      platform::Button* button = MakeButton("Tab" + std::to_string(i), labels_->gameObject(), {200, 200},
                                            {-400.0f + 200 * i, 0});
      auto* item = button->gameObject()->AddComponent<zelko::UITabItem>();
      item->button = platform::Ref<platform::Button>(button);
      auto* indicator = button->gameObject()->AddComponent<platform::ProgressIndicator>();
      item->progressor = platform::Ref<platform::ProgressIndicator>(indicator);
      auto* switcher = button->gameObject()->AddComponent<zelko::UISwitcher>();
      item->switcher = platform::Ref<zelko::UISwitcher>(switcher);
      // The object name, such as "Page4", is also the name by which a tab can be looked up.
      auto* panelRect = Fill("Page" + std::to_string(i), contents_->gameObject());
      panelRect->gameObject()->AddComponent<platform::Image>();
      auto* panel = panelRect->gameObject()->AddComponent<UITabContent>();
      item->tabContent = platform::Ref<UITabContent>(panel);
      items_.push_back(item);
      panels_.push_back(panel);
    }
    cursor_ = MakeRect("Cursor", root_, {50, 20}, {0, 600});
    auto* bar = root_->AddComponent<Bar>();
    bar->labelContainer = platform::Ref<platform::RectTransform>(labels_);
    bar->contentContainer = platform::Ref<platform::RectTransform>(contents_);
    bar->cursor = platform::Ref<platform::RectTransform>(cursor_);
    bar->onTabSelected.Add([this](zelko::UITabItem* i) { events_.push_back("selected " + Index(i)); });
    return bar;
  }
  void Start() {
    root_->SetActive(true);
    Step();
  }
  // Gives "?" for an item BuildBar did not make, such as one a test adds later.
  std::string Index(zelko::UITabItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == item) return std::to_string(i);
    return "?";
  }
  // Reads each panel's own flag, so the result does not depend on whether its parents are active.
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (auto* p : panels_) out.push_back(p->gameObject()->activeSelf());
    return out;
  }
  float PanelX(int i) const { return panels_[static_cast<size_t>(i)]->rect()->anchoredPosition().x; }

  platform::GameObject* root_ = nullptr;
  platform::RectTransform* labels_ = nullptr;
  platform::RectTransform* contents_ = nullptr;
  platform::RectTransform* cursor_ = nullptr;
  std::vector<zelko::UITabItem*> items_;
  std::vector<UITabContent*> panels_;
  std::vector<std::string> events_;
};

}  // namespace widget_test
