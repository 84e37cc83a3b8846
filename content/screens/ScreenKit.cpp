/*
 * Builds pieces of user interface in code: each helper creates an object under the parent it is
 * given, places it, adds its components and returns what the caller needs to wire it further.
 * Placement goes through TopLeft, so positions count rightwards and downwards from the parent's
 * top left corner; Card alone sets its own anchors, to span the parent. Larger pieces are made
 * from smaller ones, with inner parts stretched over their holder. The helpers keep no state
 * between calls, and ShowCheats is the one component defined here.
 */
#include "content/screens/ScreenKit.h"

#include "content/SceneBuild.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressIndicator.h"
#include "ui/widgets/CheatButton.h"
#include "ui/widgets/UISwitcher.h"
#include "ui/widgets/UITab.h"

namespace content::kit {

// With both anchors on one point, sizeDelta is the size itself, and with the pivot on the same
// corner the position is that of the object's top left. The y axis points up, so `top` is negated:
// 28, 76 becomes (28, -76). Calling it again moves and resizes the object.
platform::RectTransform* TopLeft(platform::GameObject* object, float left, float top, platform::Vector2 size) {
  auto* rect = platform::RectTransform::Of(object);
  rect->set_anchorMin({0, 1});
  rect->set_anchorMax({0, 1});
  rect->set_pivot({0, 1});
  rect->set_sizeDelta(size);
  rect->set_anchoredPosition({left, -top});
  return rect;
}

platform::GameObject* Card(const std::string& name, platform::GameObject* parent, float top, float height,
                           const std::string& title) {
  auto* card = platform::GameObject::Create(name, parent);
  auto* rect = platform::RectTransform::Of(card);
  rect->set_anchorMin({0, 1});
  rect->set_anchorMax({1, 1});
  rect->set_pivot({0.5f, 1});
  // The anchors span the parent, so the width here is a difference from the parent's: -48 makes a
  // card of 672 in a parent of 720. The centred pivot shares the 48 out as kMargin on each side.
  rect->set_sizeDelta({-2 * kMargin, height});
  rect->set_anchoredPosition({0, -top});
  AddImage(card, "w_card", {0.11f, 0.14f, 0.33f, 1});
  Caption("Heading", card, 28, 14, {600, 48}, "<b>" + title + "</b>", 32, platform::TextAnchor::MiddleLeft, kGold);
  return card;
}

platform::Text* Caption(const std::string& name, platform::GameObject* parent, float left, float top,
                        platform::Vector2 size, const std::string& text, int fontSize, platform::TextAnchor alignment,
                        platform::Color colour) {
  auto* object = platform::GameObject::Create(name, parent);
  TopLeft(object, left, top, size);
  return AddText(object, text, fontSize, alignment, colour);
}

platform::Button* Pill(const std::string& name, platform::GameObject* parent, float left, float top,
                       platform::Vector2 size, const std::string& label, std::function<void()> onClick,
                       const std::string& sprite) {
  auto* object = platform::GameObject::Create(name, parent);
  TopLeft(object, left, top, size);
  auto* image = AddImage(object, sprite);
  auto* button = object->AddComponent<platform::Button>();
  // The button's target graphic is its own background image, so the sprite must be added before
  // this.
  button->targetGraphic = platform::Ref<platform::Graphic>(image);
  if (!label.empty())
    AddText(Stretch("Label", object), label, 28, platform::TextAnchor::MiddleCenter, {0.12f, 0.1f, 0.05f, 1});
  // An empty function is not added, because calling an empty std::function throws. Callers that
  // leave it out attach their own behaviour to the returned button.
  if (onClick) button->onClick.Add(std::move(onClick));
  return button;
}

zelko::UITabItem* TabItem(const std::string& name, platform::GameObject* labels, float left, platform::Vector2 size,
                          const std::string& label, UITabContent* panel, const std::string& sprite) {
  auto* object = platform::GameObject::Create(name, labels);
  TopLeft(object, left, 0, size);
  // Almost fully transparent: the item needs a graphic for its button, but must not hide the
  // cursor that TabBar puts beneath the labels.
  auto* image = AddImage(object, sprite, {1, 1, 1, 0.001f});
  auto* button = object->AddComponent<platform::Button>();
  button->targetGraphic = platform::Ref<platform::Graphic>(image);
  auto* item = object->AddComponent<zelko::UITabItem>();
  item->button = platform::Ref<platform::Button>(button);
  item->tabContent = platform::Ref<UITabContent>(panel);
  // Without a label there is no text to restyle, so the item gets no switcher and its field stays
  // unset.
  if (!label.empty()) {
    auto* text = Stretch("Label", object);
    AddText(text, label, 30, platform::TextAnchor::MiddleCenter, kMuted);
    auto* switcher = object->AddComponent<zelko::UISwitcher>();
    // The look sits on the text object while the switcher that drives it sits on the item, so they
    // are joined through `targets`.
    auto* look = text->AddComponent<zelko::UISwitchTextTarget>();
    // Dark on the gold cursor.
    look->on = "<color=#1B1F3B><b>" + label + "</b></color>";
    look->off = label;
    switcher->targets.push_back(platform::Ref<zelko::UISwitchTarget>(look));
    item->switcher = platform::Ref<zelko::UISwitcher>(switcher);
  }
  return item;
}

platform::VerticalLayoutGroup* Column(const std::string& name, platform::GameObject* parent, float left, float top,
                                      platform::Vector2 size, float spacing) {
  auto* list = platform::GameObject::Create(name, parent);
  TopLeft(list, left, top, size);
  auto* layout = list->AddComponent<platform::VerticalLayoutGroup>();
  layout->spacing = spacing;
  // The column leaves heights alone, so each row must bring its own; it would otherwise be resized
  // or spread to fill the list.
  layout->childControlHeight = false;
  layout->childForceExpandHeight = false;
  return layout;
}

ProgressBar Progress(platform::GameObject* parent, float left, float top, platform::Vector2 size) {
  auto* object = platform::GameObject::Create("Progress", parent);
  TopLeft(object, left, top, size);
  auto* indicator = object->AddComponent<platform::ProgressIndicator>();
  auto* track = Stretch("Track", object);
  AddImage(track, "w_track", {0.07f, 0.09f, 0.22f, 1});
  auto* fill = Stretch("Fill", track);
  auto* fillImage = AddImage(fill, "w_bar", kGold);
  fillImage->type = platform::Image::Type::Filled;
  fillImage->set_fillAmount(0);
  auto* bar = fill->AddComponent<platform::ProgressTargetImage>();
  // Replaces the whole target list, leaving the gold fill as the indicator's single target; a
  // caller adding more must append.
  indicator->progressTargets = {platform::Ref<platform::ProgressTarget>(bar)};
  // Filled by position, so the order must follow the struct's fields; the last is the image
  // target, not the fill's object.
  return {object, indicator, track, bar};
}

TabBarParts TabBar(platform::GameObject* parent, float left, float top, float width, float height,
                   const std::string& stripName) {
  auto* bar = platform::GameObject::Create("Bar", parent);
  TopLeft(bar, left, top, {width, height});
  auto* strip = platform::GameObject::Create(stripName, bar);
  TopLeft(strip, 0, 0, {width, 76});
  AddImage(strip, "w_track", {0.07f, 0.09f, 0.22f, 1});
  // Under the labels, so the labels stay readable over it.
  auto* cursor = platform::GameObject::Create("Cursor", bar);
  TopLeft(cursor, 0, 0, {200, 76});
  AddImage(cursor, "w_cursor", kGold);
  auto* labels = platform::GameObject::Create("Labels", bar);
  TopLeft(labels, 0, 0, {width, 76});
  auto* contents = platform::GameObject::Create("Contents", bar);
  // The pages start 90 down, the strip's 76 and a gap of 14, and take the rest: a bar 500 tall
  // leaves 410. `height` must therefore be above 90.
  TopLeft(contents, 0, 90, {width, height - 90});
  // All five members have the same type, so the compiler would accept them in a wrong order; keep
  // it that of TabBarParts.
  return {bar, strip, cursor, labels, contents};
}

// Done in Start, which comes after waking, so the cheats have already hidden themselves and are
// not hidden again after this. Where cheats are not allowed they simply stay hidden, and a Ref
// whose object is gone is skipped.
void ShowCheats::Start() {
  if (!zelko::CheatButton::Allowed()) return;
  for (const auto& cheat : cheats)
    if (auto* c = cheat.get()) c->SetActive(true);
}

}  // namespace content::kit
