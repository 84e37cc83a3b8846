/*
 * Builds a surface, a software renderer on it and a UI renderer on top, then lets a test place
 * canvases, images and labels and read back the drawn pixels. SetUp opens the default size, and a
 * test may call Open again for another one. Frame must run before At, since it fills the picture
 * that At reads; after a new Open, At still reads the old picture until the next Frame.
 */
#pragma once
// The UI renderer drawing into memory with SDL's software renderer: no display, the same pixels on
// every machine. Pixels are read in screen coordinates (origin bottom left), like the UI model's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Texture.h"
#include "platform/desktop/Screenshot.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace desktop_test {

class OffscreenTest : public test_support::EngineTest {
 protected:
  static constexpr int kWidth = 400, kHeight = 300;

  void SetUp() override {
    EngineTest::SetUp();
    Open(kWidth, kHeight);
  }
  void TearDown() override {
    Close();
    EngineTest::TearDown();
  }

  void Open(int w, int h) {
    Close();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed assertion returns from Open only; whatever was already created stays in the fields
    // for Close to free.
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    ui_ = std::make_unique<platform::desktop::UiRenderer>(renderer_);
    // Keeps the engine's screen the same size as the surface, so layout and pixel reads use the
    // same coordinates.
    platform::Screen::SetResolution(w, h, false);
  }
  void Close() {
    // Released in reverse order of creation, as each object works on the one made before it. The
    // null checks and resets let Close run before anything is open, or twice.
    ui_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
  }

  // A frame of the engine, then drawn; true when the renderer found it changed.
  bool Frame() {
    Step();
    const bool changed = ui_->Prepare();
    // Draws even when Prepare reports no change, so the picture read next is always from this
    // frame.
    ui_->Render();
    frame_ = platform::desktop::ReadFrame(renderer_);
    return changed;
  }
  platform::Color32 At(int x, int y) const { return frame_->GetPixel(x, y); }

  platform::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto* go = platform::GameObject::Create(name);
    platform::RectTransform::Of(go);
    go->AddComponent<platform::Canvas>()->sortingOrder = sortingOrder;
    return go;
  }
  // A rectangle with its lower-left corner at (x, y) of its parent's lower-left corner.
  platform::RectTransform* MakeRect(const std::string& name, platform::GameObject* parent, platform::Rect r) {
    auto* rt = platform::RectTransform::Of(platform::GameObject::Create(name, parent));
    // With both anchors on the parent's corner, sizeDelta is the size itself, and the zero pivot
    // makes the position that of the lower-left corner. A rect of (10, 20, 100, 50) covers x from
    // 10 to 110 and y from 20 to 70.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_sizeDelta({r.width, r.height});
    rt->set_anchoredPosition({r.x, r.y});
    return rt;
  }
  platform::Image* MakeImage(const std::string& name, platform::GameObject* parent, platform::Rect r,
                             platform::Color colour, const std::string& sprite = "") {
    auto* image = MakeRect(name, parent, r)->gameObject()->AddComponent<platform::Image>();
    image->set_color(colour);
    image->set_sprite(sprite);
    return image;
  }
  platform::Text* MakeLabel(const std::string& name, platform::GameObject* parent, platform::Rect r,
                            const std::string& text, int size = 24) {
    auto* label = MakeRect(name, parent, r)->gameObject()->AddComponent<platform::Text>();
    label->set_text(text);
    label->set_fontSize(size);
    return label;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<platform::desktop::UiRenderer> ui_;
  std::shared_ptr<platform::Texture2D> frame_;
};

// Loose colour checks: edges blend, gradients shade.
inline bool Near(platform::Color32 c, int r, int g, int b, int tolerance = 12) {
  // The limit is inclusive for each channel: with the default tolerance, 212 matches 200 but 213
  // does not. Alpha is not compared.
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}
inline std::string Describe(platform::Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace desktop_test
