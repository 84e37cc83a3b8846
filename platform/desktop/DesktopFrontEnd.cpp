/*
 * Runs the game's window: Open() builds window, renderer, UI renderer and optional audio, and the
 * caller then pumps events, updates audio and presents. PumpEvents() turns SDL events into Input
 * and Application calls, holding back mouse motion so that one engine frame gets at most the
 * latest position, except around a left-button change. Present() draws only if the UI changed or
 * exposed_ was set by a resize, restore or expose event. Window points and screen pixels are kept
 * apart, and ToScreen() and ToWindow() convert between them.
 */
#include "platform/desktop/DesktopFrontEnd.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/desktop/DesktopAudio.h"
#include "platform/desktop/Screenshot.h"
#include "platform/desktop/UiRenderer.h"

namespace platform::desktop {
namespace {

bool Named(const char* variable) {
  const char* v = std::getenv(variable);
  // A variable set to an empty string counts as unset.
  return v && *v;
}

double Now() {
  using namespace std::chrono;
  // The steady clock does not jump when the system time is changed, so differences are true
  // durations.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool DesktopFrontEnd::DisplayAvailable() { return Named("DISPLAY") || Named("WAYLAND_DISPLAY"); }

// Each failure after the object exists destroys it before returning, so the destructor cleans up
// whatever was built so far. Missing audio is no failure: audio_ then stays null.
std::unique_ptr<DesktopFrontEnd> DesktopFrontEnd::Open(const DesktopOptions& options, std::string* why) {
  auto fail = [&](std::string reason) -> std::unique_ptr<DesktopFrontEnd> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (!DisplayAvailable()) return fail("no display is set");
  // A touch screen reports fingers; mice stay mice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The software renderer stays software: no OpenGL behind the window's surface either.
  if (options.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("SDL: ") + SDL_GetError());

  auto fe = std::unique_ptr<DesktopFrontEnd>(new DesktopFrontEnd());
  const int w = std::max(1, options.width), h = std::max(1, options.height);
  fe->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!fe->window_) {
    // The text is copied before the reset, because the clean-up calls SDL again and could replace
    // the error.
    std::string reason = std::string("SDL: ") + SDL_GetError();
    fe.reset();
    return fail(reason);
  }
  Uint32 flags = options.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync && !options.softwareRenderer) flags |= SDL_RENDERER_PRESENTVSYNC;
  fe->renderer_ = SDL_CreateRenderer(fe->window_, -1, flags);
  // A machine without a usable accelerated renderer still gets a window, drawn in software.
  if (!fe->renderer_ && !options.softwareRenderer) fe->renderer_ = SDL_CreateRenderer(fe->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!fe->renderer_) {
    std::string reason = std::string("SDL renderer: ") + SDL_GetError();
    fe.reset();
    return fail(reason);
  }
  fe->ui_ = std::make_unique<UiRenderer>(fe->renderer_);
  SDL_StartTextInput();  // typed characters reach the text fields
  if (options.audio) fe->audio_ = DesktopAudio::Open();
  fe->SyncScreen();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(fe->renderer_, &info);
  Log::Info("Window: " + std::to_string(fe->pixelWidth_) + " x " + std::to_string(fe->pixelHeight_) + ", " +
            (info.name ? info.name : "unknown") + " renderer" + (fe->audio_ ? ", sound on" : ", no sound"));
  return fe;
}

// Tears down in reverse: the UI renderer works with renderer_, and the renderer belongs to the
// window. Both handles may be null when Open() gave up halfway.
DesktopFrontEnd::~DesktopFrontEnd() {
  audio_.reset();
  ui_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Reads both sizes afresh and passes the pixel size on to Screen, skipping the call when nothing
// differs. An output without area leaves Screen as it was.
void DesktopFrontEnd::SyncScreen() {
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  SDL_GetRendererOutputSize(renderer_, &pixelWidth_, &pixelHeight_);
  if (pixelWidth_ < 1 || pixelHeight_ < 1) return;
  if (Screen::width() != pixelWidth_ || Screen::height() != pixelHeight_ || Screen::fullScreen())
    Screen::SetResolution(pixelWidth_, pixelHeight_, false);
  exposed_ = true;
}

// Scales window points to pixels and flips y, as the screen's origin is bottom left. With a 540 x
// 960 window and a 1080 x 1920 screen, (270, 240) becomes (540, 1920 - 480) = (540, 1440). A zero
// window size gives a scale of 1 instead of a division by zero.
Vector2 DesktopFrontEnd::ToScreen(Vector2 p) const {
  const float sx = windowWidth_ > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(windowWidth_) : 1;
  const float sy = windowHeight_ > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(windowHeight_) : 1;
  return {p.x * sx, static_cast<float>(Screen::height()) - p.y * sy};
}

// The inverse of ToScreen(): y is flipped before scaling, so (540, 1440) in the same example
// returns to (270, 480 * 0.5) = (270, 240).
Vector2 DesktopFrontEnd::ToWindow(Vector2 p) const {
  const float sx = Screen::width() > 0 ? static_cast<float>(windowWidth_) / static_cast<float>(Screen::width()) : 1;
  const float sy = Screen::height() > 0 ? static_cast<float>(windowHeight_) / static_cast<float>(Screen::height()) : 1;
  return {p.x * sx, (static_cast<float>(Screen::height()) - p.y) * sy};
}

void DesktopFrontEnd::FlushMotion() {
  if (pendingDrag_) Input::ReportTouchMoved(0, *pendingDrag_);
  if (pendingHover_) Input::ReportMouseMoved(*pendingHover_);
  pendingDrag_.reset();
  pendingHover_.reset();
}

// Empties SDL's whole queue, even after a quit event, and reports held-back motion last.
bool DesktopFrontEnd::PumpEvents() {
  bool open = true;
  // The window is the screen, also after an engine reset put the default device back.
  if (Screen::width() != pixelWidth_ || Screen::height() != pixelHeight_) SyncScreen();
  SDL_Event e;
  // Moves are many per frame and the platform takes one report per frame: only the latest counts.
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            SyncScreen();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            exposed_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Application::Focus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            Application::Focus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            Application::Pause(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            // SDL also sends RESTORED when a maximised window returns to normal size, so the pause
            // is lifted only if minimising had set it.
            if (minimized_) Application::Pause(false);
            minimized_ = false;
            exposed_ = true;
            break;
          case SDL_WINDOWEVENT_LEAVE:
            // A hover position not yet reported would place the mouse over a control it has
            // already left.
            pendingHover_.reset();
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION: {
        // The half aims at the middle of the mouse's pixel instead of its corner.
        const Vector2 p = ToScreen({static_cast<float>(e.motion.x) + 0.5f, static_cast<float>(e.motion.y) + 0.5f});
        // The button's state decides whether motion is a drag of finger 0 or a plain hover.
        if (mouseDown_) pendingDrag_ = p;
        else pendingHover_ = p;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const Vector2 p = ToScreen({static_cast<float>(e.button.x) + 0.5f, static_cast<float>(e.button.y) + 0.5f});
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) {
          // A repeated press or release would begin or end the same touch twice.
          if (down == mouseDown_) break;
          // Waiting motion goes out before the state changes, so a drag's last position arrives
          // ahead of the touch's end.
          FlushMotion();
          mouseDown_ = down;
          if (down) Input::ReportTouchBegan(0, p);
          else Input::ReportTouchEnded(0, p);
          Input::ReportMouseMoved(p);
        } else {
          // Right is reported as 1 and middle as 2; further buttons are ignored.
          const int button = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
          if (button < 0) break;
          if (down) Input::ReportMouseDown(button, p);
          else Input::ReportMouseUp(button, p);
        }
        break;
      }
      case SDL_TEXTINPUT:
        Input::ReportText(e.text.text);
        break;
      case SDL_KEYDOWN:
        // Backspace and Return produce no SDL_TEXTINPUT, so they are sent as control characters
        // through the same text path.
        if (e.key.keysym.sym == SDLK_BACKSPACE) Input::ReportText("\b");
        else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) Input::ReportText("\n");
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // points first.
        const Vector2 p = ToScreen({e.tfinger.x * static_cast<float>(windowWidth_), e.tfinger.y * static_cast<float>(windowHeight_)});
        auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == e.tfinger.fingerId; });
        if (e.type == SDL_FINGERDOWN) {
          if (it != fingers_.end()) break;
          // Takes the lowest free id from 1 up, as 0 belongs to the mouse: with 1 and 3 in use, a
          // new finger gets 2.
          int id = 1;
          while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
          fingers_.push_back({e.tfinger.fingerId, id});
          Input::ReportTouchBegan(id, p);
        } else if (it != fingers_.end()) {
          if (e.type == SDL_FINGERMOTION) {
            Input::ReportTouchMoved(it->second, p);
          } else {
            Input::ReportTouchEnded(it->second, p);
            // Erased only after the report has read the id through it; from here on the id can be
            // given out again.
            fingers_.erase(it);
          }
        }
        break;
      }
      default:
        break;
    }
  }
  // At most one move per engine frame, so reports never queue up behind a busy mouse.
  if (Time::frameCount() != flushedFrame_) {
    FlushMotion();
    flushedFrame_ = Time::frameCount();
  }
  return open;
}

void DesktopFrontEnd::UpdateAudio() {
  if (audio_) audio_->Update();
}

bool DesktopFrontEnd::Present() {
  if (minimized_) return false;
  const double start = Now();
  // Prepare() runs even when exposed_ already forces a draw, since Render() needs the current
  // frame.
  const bool changed = ui_->Prepare();
  if (!changed && !exposed_) {
    ++stats_.framesSkipped;
    return false;
  }
  ui_->Render();
  SDL_RenderPresent(renderer_);
  exposed_ = false;
  ++stats_.framesDrawn;
  stats_.drawSeconds += Now() - start;
  return true;
}

void DesktopFrontEnd::WaitForEvents(double seconds) {
  // Written as a negation so that NaN returns at once too.
  if (!(seconds > 0)) return;
  // At least 1 ms, since 0.0004 s would round to 0 and not wait at all.
  const int ms = std::max(1, static_cast<int>(std::lround(seconds * 1000)));
  // With a null event SDL leaves what arrived in the queue, where PumpEvents() finds it.
  SDL_WaitEventTimeout(nullptr, ms);
}

std::shared_ptr<Texture2D> DesktopFrontEnd::CaptureFrame() {
  // Drawn again: what the window shows after a present is not readable on every renderer.
  ui_->Prepare();
  ui_->Render();
  // Read before presenting, as the back buffer's content is undefined afterwards.
  auto frame = ReadFrame(renderer_);
  SDL_RenderPresent(renderer_);
  return frame;
}

bool DesktopFrontEnd::SaveScreenshot(const std::filesystem::path& file) {
  auto frame = CaptureFrame();
  if (!frame || !SavePng(*frame, file)) return false;
  Log::Info("Screenshot: " + file.string());
  return true;
}

}  // namespace platform::desktop
