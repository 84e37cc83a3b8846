/*
 * Builds UI objects for scenes: each helper creates a game object or adds a component to one, sets
 * it up and returns the raw pointer for the caller to adjust further. The larger helpers are made
 * of the smaller ones, so a button is a Rect with an image and, when it has text, a Stretch child
 * that holds it. No state is kept between calls.
 */
#include "content/SceneBuild.h"

#include "platform/ui/Canvas.h"

namespace content {

platform::GameObject* MakeCanvas(const std::string& name, int sortingOrder, platform::Vector2 reference,
                                 bool keepWhole) {
  auto* object = platform::GameObject::Create(name);
  platform::RectTransform::Of(object);
  auto* canvas = object->AddComponent<platform::Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = object->AddComponent<platform::CanvasScaler>();
  scaler->uiScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = reference;
  if (keepWhole) scaler->screenMatchMode = platform::CanvasScaler::ScreenMatchMode::Expand;
  else scaler->matchWidthOrHeight = 0.5f;
  return object;
}

platform::GameObject* Rect(const std::string& name, platform::GameObject* parent, platform::Vector2 anchor,
                           platform::Vector2 position, platform::Vector2 size) {
  auto* object = platform::GameObject::Create(name, parent);
  // One anchor serves as both corners, so size is the real size whatever the parent measures, and
  // position runs from the anchor to the centre: anchor {0.5, 1} with position {0, -50} puts the
  // centre 50 units below the middle of the parent's top edge.
  platform::RectTransform::Of(object)->SetLayout(anchor, anchor, {0.5f, 0.5f}, size, position);
  return object;
}

platform::GameObject* Stretch(const std::string& name, platform::GameObject* parent) {
  auto* object = platform::GameObject::Create(name, parent);
  auto* rect = platform::RectTransform::Of(object);
  // With the anchors on the parent's corners and a zero size delta, the rectangle follows the
  // parent when that is resized.
  rect->SetLayout({0, 0}, {1, 1}, rect->pivot(), {0, 0}, {0, 0});
  return object;
}

platform::Image* AddImage(platform::GameObject* object, const std::string& sprite, platform::Color color) {
  auto* image = object->AddComponent<platform::Image>();
  image->set_sprite(sprite);
  image->set_color(color);
  return image;
}

platform::Text* AddText(platform::GameObject* object, const std::string& text, int fontSize,
                        platform::TextAnchor alignment, platform::Color color) {
  auto* label = object->AddComponent<platform::Text>();
  label->set_text(text);
  label->set_fontSize(fontSize);
  label->alignment = alignment;
  label->set_color(color);
  // Text takes no pointer hits, so a label over a button leaves the click to the button's image.
  label->raycastTarget = false;
  return label;
}

platform::Text* Label(const std::string& name, platform::GameObject* parent, platform::Vector2 anchor,
                      platform::Vector2 position, platform::Vector2 size, const std::string& text, int fontSize) {
  return AddText(Rect(name, parent, anchor, position, size), text, fontSize);
}

platform::Button* MakeButton(const std::string& name, platform::GameObject* parent, platform::Vector2 anchor,
                             platform::Vector2 position, platform::Vector2 size, const std::string& label,
                             std::function<void()> onClick, const std::string& sprite) {
  auto* object = Rect(name, parent, anchor, position, size);
  auto* image = AddImage(object, sprite);
  auto* button = object->AddComponent<platform::Button>();
  button->targetGraphic = platform::Ref<platform::Graphic>(image);
  // An empty label makes no child at all, so code that looks for "Label" must allow for its
  // absence.
  if (!label.empty()) AddText(Stretch("Label", object), label, 28, platform::TextAnchor::MiddleCenter,
                              platform::Color::black());
  // Calling an empty std::function throws, so one is not added as a handler.
  if (onClick) button->onClick.Add(std::move(onClick));
  return button;
}

}  // namespace content
