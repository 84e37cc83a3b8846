#pragma once
// Small helpers for the scene builders: rectangles, images, labels and buttons of the UI model.
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {

// A root canvas scaled from a reference resolution: width and height matched halfway, or, with
// `keepWhole`, the whole reference area kept in view whatever the screen's shape.
platform::GameObject* MakeCanvas(const std::string& name, int sortingOrder, platform::Vector2 reference,
                                 bool keepWhole = false);

// A rectangle anchored at one point of its parent (fractions), placed by its centre.
platform::GameObject* Rect(const std::string& name, platform::GameObject* parent, platform::Vector2 anchor,
                           platform::Vector2 position, platform::Vector2 size);
// A rectangle stretched over its parent.
platform::GameObject* Stretch(const std::string& name, platform::GameObject* parent);

platform::Image* AddImage(platform::GameObject* object, const std::string& sprite,
                          platform::Color color = platform::Color::white());
platform::Text* AddText(platform::GameObject* object, const std::string& text, int fontSize,
                        platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter,
                        platform::Color color = platform::Color::white());
// A rectangle with a label.
platform::Text* Label(const std::string& name, platform::GameObject* parent, platform::Vector2 anchor,
                      platform::Vector2 position, platform::Vector2 size, const std::string& text, int fontSize);
// A button with a background image (the sprite `sprite`) and a label child "Label"; `onClick` is its
// handler.
platform::Button* MakeButton(const std::string& name, platform::GameObject* parent, platform::Vector2 anchor,
                             platform::Vector2 position, platform::Vector2 size, const std::string& label,
                             std::function<void()> onClick = {}, const std::string& sprite = "button");

inline constexpr platform::Vector2 kCentre{0.5f, 0.5f};
inline constexpr platform::Vector2 kTop{0.5f, 1.0f};
inline constexpr platform::Vector2 kBottom{0.5f, 0.0f};

}  // namespace content
