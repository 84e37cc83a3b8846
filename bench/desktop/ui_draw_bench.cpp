// Frame cost of the desktop front end at 1280 x 720 with SDL's software renderer (the slowest case:
// no graphics card), for a busy screen of a few hundred images and labels; beside it the limit, the
// bare SDL calls that fill the same rectangles and copy the same number of glyph textures.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kColumns = 20, kRows = 15;  // 300 cells, each an image with a label

struct Offscreen {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ~Offscreen() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
};

struct BusyScreen {
  std::vector<Text*> labels;
  BusyScreen() {
    Log::SetEnabled(false);
    Application::Reset();
    Screen::SetResolution(kWidth, kHeight, false);
    auto* canvas = GameObject::Create("Canvas");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    auto* back = GameObject::Create("Back", canvas);
    auto* br = RectTransform::Of(back);
    br->set_anchorMin({0, 0});
    br->set_anchorMax({1, 1});
    br->set_sizeDelta({0, 0});
    back->AddComponent<Image>()->set_color(Color(0.1f, 0.15f, 0.3f));
    const char* sprites[] = {"", "panel", "case_1", "button"};
    const float cw = static_cast<float>(kWidth) / kColumns, ch = static_cast<float>(kHeight) / kRows;
    for (int i = 0; i < kColumns * kRows; ++i) {
      auto* cell = GameObject::Create("Cell " + std::to_string(i), canvas);
      auto* rt = RectTransform::Of(cell);
      rt->set_anchorMin({0, 0});
      rt->set_anchorMax({0, 0});
      rt->set_sizeDelta({cw - 6, ch - 6});
      rt->set_anchoredPosition({(i % kColumns + 0.5f) * cw, (i / kColumns + 0.5f) * ch});
      auto* image = cell->AddComponent<Image>();
      image->set_sprite(sprites[i % 4]);
      image->set_color(Color(0.3f + 0.1f * (i % 7), 0.5f, 0.9f - 0.1f * (i % 5)));
      auto* labelObject = GameObject::Create("Label", cell);
      auto* lr = RectTransform::Of(labelObject);
      lr->set_anchorMin({0, 0});
      lr->set_anchorMax({1, 1});
      lr->set_sizeDelta({0, 0});
      auto* label = labelObject->AddComponent<Text>();
      label->set_text(i % 3 ? "$" + std::to_string(i * 25) : "<b>" + std::to_string(i + 1) + "</b> <color=#FFD700>x2</color>");
      label->set_fontSize(16);
      label->set_color(Color::white());
      label->alignment = TextAnchor::MiddleCenter;
      labels.push_back(label);
    }
    Application::Step(1.0 / 60.0);
  }
  ~BusyScreen() { Application::Reset(); }
};

// The busy screen and a renderer drawing it into memory, with looks for its sprites.
struct Drawing {
  Offscreen target;
  BusyScreen screen;
  desktop::UiRenderer ui{target.renderer};
  Drawing() {
    ui.styles().Parse(R"({"styles": [
      {"prefix": "case", "radius": 6, "border": 3, "handle": 0.4, "shadow": 3},
      {"prefix": "button", "radius": 999, "shadow": 3}]})");
  }
  void Frame() {
    Application::Step(1.0 / 60.0);
    ui.Prepare();
    ui.Render();
  }
};

// A frame as the window draws it: the engine's step, then building and drawing the frame.
void BM_DrawBusyFrame(benchmark::State& state) {
  Drawing d;
  for (auto _ : state) d.Frame();
  state.counters["images"] = d.ui.stats().images;
  state.counters["labels"] = d.ui.stats().labels;
  state.counters["batches"] = static_cast<double>(d.ui.stats().batches);
}
BENCHMARK(BM_DrawBusyFrame)->Unit(benchmark::kMillisecond);

// The same with a tenth of the labels changing every frame (counters ticking), so their text is
// laid out and rendered anew.
void BM_DrawBusyFrameWithChangingLabels(benchmark::State& state) {
  Drawing d;
  long long tick = 0;
  for (auto _ : state) {
    ++tick;
    for (size_t i = 0; i < d.screen.labels.size(); i += 10)
      d.screen.labels[i]->set_text("$" + std::to_string(tick * 7 + static_cast<long long>(i)));
    d.Frame();
  }
}
BENCHMARK(BM_DrawBusyFrameWithChangingLabels)->Unit(benchmark::kMillisecond);

// An unchanged frame is only built and compared, not drawn.
void BM_PrepareUnchangedFrame(benchmark::State& state) {
  Drawing d;
  d.Frame();
  for (auto _ : state) {
    Application::Step(1.0 / 60.0);
    benchmark::DoNotOptimize(d.ui.Prepare());
  }
}
BENCHMARK(BM_PrepareUnchangedFrame)->Unit(benchmark::kMillisecond);

// The engine's own share of those frames: the step alone (layout of the canvas included).
void BM_EngineStepOfBusyScreen(benchmark::State& state) {
  BusyScreen screen;
  for (auto _ : state) Application::Step(1.0 / 60.0);
}
BENCHMARK(BM_EngineStepOfBusyScreen)->Unit(benchmark::kMillisecond);

// The limit: clearing the frame, filling the same 301 rectangles and copying 300 label-sized
// textures with bare SDL calls, nothing built.
void BM_Limit_BareSdlCalls(benchmark::State& state) {
  Offscreen target;
  SDL_Surface* glyphs = SDL_CreateRGBSurfaceWithFormat(0, 40, 18, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(glyphs, nullptr, 0x80FFFFFF);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(target.renderer, glyphs);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const float cw = static_cast<float>(kWidth) / kColumns, ch = static_cast<float>(kHeight) / kRows;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(target.renderer, 30, 40, 70, 255);
    SDL_RenderClear(target.renderer);
    SDL_FRect all{0, 0, kWidth, kHeight};
    SDL_RenderFillRectF(target.renderer, &all);
    for (int i = 0; i < kColumns * kRows; ++i) {
      const float x = (i % kColumns) * cw + 3, y = (i / kColumns) * ch + 3;
      SDL_SetRenderDrawColor(target.renderer, 100, 128, static_cast<Uint8>(i), 255);
      SDL_FRect cell{x, y, cw - 6, ch - 6};
      SDL_RenderFillRectF(target.renderer, &cell);
      SDL_FRect text{x + (cw - 46) / 2, y + (ch - 24) / 2, 40, 18};
      SDL_RenderCopyF(target.renderer, texture, nullptr, &text);
    }
  }
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(glyphs);
}
BENCHMARK(BM_Limit_BareSdlCalls)->Unit(benchmark::kMillisecond);

}  // namespace
