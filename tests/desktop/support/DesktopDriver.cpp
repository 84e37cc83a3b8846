/*
 * Turns screen points, text and keys into SDL events, queues them, and runs engine frames so that
 * the front end picks them up. A queued event has no effect until Step pumps the queue, so the
 * public input methods end by stepping a few frames. ScreenRect looks objects up by name, and
 * Click feeds the centre of what it finds to ClickAt. When no window could be opened, stepping and
 * input do nothing and captures come back empty.
 */
#include "support/DesktopDriver.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/desktop/Screenshot.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace desktop_test {

using platform::Vector2;

platform::desktop::DesktopOptions DesktopDriver::Defaults() {
  platform::desktop::DesktopOptions o;
  o.softwareRenderer = true;
  // Without vsync, presenting does not wait for the display's refresh, so virtual time can run
  // faster than real time.
  o.vsync = false;
  return o;
}

DesktopDriver::DesktopDriver(platform::desktop::DesktopOptions options) {
  window_ = platform::desktop::DesktopFrontEnd::Open(options, &why_);
}

DesktopDriver::~DesktopDriver() = default;

void DesktopDriver::Step(double dt) {
  if (!window_) return;
  // Events come first so that input queued before this call is pumped ahead of the engine's frame,
  // and drawing comes last so that it shows the result of that frame.
  window_->PumpEvents();
  platform::Application::Step(dt);
  window_->UpdateAudio();
  window_->Present();
}

void DesktopDriver::StepFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

void DesktopDriver::StepSeconds(double seconds, double dt) {
  // The small subtraction absorbs rounding in the division: 1.1 / 0.1 gives 11.000000000000002,
  // which would otherwise round up to 12 frames instead of 11. Zero seconds still runs one frame.
  const int frames = std::max(1, static_cast<int>(std::ceil(seconds / dt - 1e-9)));
  StepFrames(frames, dt);
}

bool DesktopDriver::StepUntil(const std::function<bool()>& done, double maxSeconds, double dt) {
  // Some answers come from worker threads (the boot's services): on a loaded machine the frames of
  // `maxSeconds` can pass before they arrive, so a wait also lasts a few seconds of real time.
  constexpr auto kRealFloor = std::chrono::seconds(20);
  const auto start = std::chrono::steady_clock::now();
  // Both limits must run out before this gives up, so a condition that never holds costs at least
  // 20 real seconds, and virtual time may pass maxSeconds.
  for (double t = 0; t < maxSeconds || std::chrono::steady_clock::now() - start < kRealFloor; t += dt) {
    Step(dt);
    if (done()) return true;
  }
  return false;
}

std::optional<platform::Rect> DesktopDriver::ScreenRect(std::string_view nameOrPath) const {
  auto* object = platform::GameObject::Find(nameOrPath);
  auto* rt = object ? object->GetComponent<platform::RectTransform>() : nullptr;
  if (!rt) return std::nullopt;
  return platform::RectTransformUtility::ScreenRect(rt);
}

// Needs an open window; the callers check for it.
void DesktopDriver::Push(uint32_t type, Vector2 screenPoint) {
  const Vector2 w = window_->ToWindow(screenPoint);
  SDL_Event e{};
  e.type = type;
  const Uint32 id = SDL_GetWindowID(window_->window());
  // Rounds down rather than toward zero, so -0.5 becomes -1 and stays outside the window instead
  // of landing on pixel 0.
  const int x = static_cast<int>(std::floor(w.x)), y = static_cast<int>(std::floor(w.y));
  // SDL_Event is a union, so only the member that belongs to the event type is filled.
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void DesktopDriver::ClickAt(Vector2 screenPoint) {
  if (!window_) return;
  Push(SDL_MOUSEMOTION, screenPoint);
  Push(SDL_MOUSEBUTTONDOWN, screenPoint);
  // This frame separates press from release, so the two are not queued together.
  Step();
  Push(SDL_MOUSEBUTTONUP, screenPoint);
  StepFrames(3);
}

bool DesktopDriver::Click(std::string_view nameOrPath) {
  const auto rect = ScreenRect(nameOrPath);
  if (!rect) return false;
  ClickAt(rect->center());
  // True means the object had a rectangle, not that a control answered the click.
  return true;
}

void DesktopDriver::Type(std::string_view text) {
  if (!window_) return;
  const Uint32 id = SDL_GetWindowID(window_->window());
  // One event per character, as a keyboard sends them; '\b' is the backspace key.
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the UTF-8 length: 0x41 is 1 byte, 0xC3 is 2, 0xE2 is 3, and anything
    // else counts as 4.
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    SDL_Event e{};
    if (c == '\b') {
      e.type = SDL_KEYDOWN;
      e.key.windowID = id;
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = SDLK_BACKSPACE;
    } else {
      e.type = SDL_TEXTINPUT;
      e.text.windowID = id;
      text.copy(e.text.text, std::min(length, sizeof(e.text.text) - 1), i);
    }
    SDL_PushEvent(&e);
    i += length;
  }
  StepFrames(2);
}

void DesktopDriver::Drag(Vector2 from, Vector2 to, int moves) {
  if (!window_) return;
  // With no moves the loop below would not run, and the pointer would never travel before the
  // release.
  moves = std::max(1, moves);
  Push(SDL_MOUSEBUTTONDOWN, from);
  Step();
  for (int i = 1; i <= moves; ++i) {
    // The last step has a fraction of 1 and ends on the target: six moves from x = 0 to 60 stop at
    // 10, 20, 30, 40, 50 and 60.
    Push(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
    Step();
  }
  Push(SDL_MOUSEBUTTONUP, to);
  StepFrames(3);
}

void DesktopDriver::Hover(Vector2 screenPoint) {
  if (!window_) return;
  Push(SDL_MOUSEMOTION, screenPoint);
  StepFrames(2);
}

void DesktopDriver::TypeText(const std::string& utf8) {
  if (!window_) return;
  const Uint32 id = SDL_GetWindowID(window_->window());
  // An event holds at most 31 bytes; pieces end between characters.
  for (size_t at = 0; at < utf8.size();) {
    // If the cut falls inside a character, it moves back to that character's first byte: after 30
    // ASCII letters, a two-byte letter would be split at 31, so the piece ends at 30.
    size_t end = std::min(utf8.size(), at + 31);
    while (end < utf8.size() && end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    std::copy(utf8.begin() + static_cast<std::ptrdiff_t>(at), utf8.begin() + static_cast<std::ptrdiff_t>(end), e.text.text);
    SDL_PushEvent(&e);
    at = end;
  }
  StepFrames(2);
}

void DesktopDriver::PressKey(int sdlKey, int modifiers) {
  if (!window_) return;
  // Both events are queued before the first frame, unlike a click, whose press gets a frame of its
  // own.
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window_->window());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.mod = static_cast<Uint16>(modifiers);
    SDL_PushEvent(&e);
  }
  StepFrames(2);
}

std::shared_ptr<platform::Texture2D> DesktopDriver::Capture() { return window_ ? window_->CaptureFrame() : nullptr; }

std::filesystem::path DesktopDriver::ScreenshotFolder() { return ZELKO_SCREENSHOT_DIR; }

std::filesystem::path DesktopDriver::Screenshot(const std::string& name) {
  if (!window_) return {};
  const auto path = ScreenshotFolder() / (name + ".png");
  return window_->SaveScreenshot(path) ? path : std::filesystem::path{};
}

FrameSummary Summarize(const platform::Texture2D& frame) {
  std::unordered_map<uint32_t, long long> counts;
  // Keeps the top 4 bits of each channel, so close shades share a key: (200, 100, 50) becomes
  // 0xC63. Alpha is ignored.
  for (const auto& c : frame.GetPixels32()) ++counts[(c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)];
  long long most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  const double total = static_cast<double>(frame.GetPixels32().size());
  // If 75 of 100 pixels share the commonest key, coverage is 0.25; an empty frame gives 0 for both
  // values.
  return {static_cast<int>(counts.size()), total > 0 ? 1.0 - static_cast<double>(most) / total : 0};
}

}  // namespace desktop_test
