#pragma once
// The game in a window: an SDL2 window whose size is the platform's screen, the UI model drawn into
// it each frame, the mouse (and a touch screen) reported as touches, the sounds heard. The engine
// does not know it is there: the app (or a test) opens it and calls it around Application::Step.
//
// The left mouse button is finger 0: pressing, dragging and lifting it report a touch, so buttons
// and scroll views respond exactly as to a finger. The mouse's position is reported as the mouse
// (controls under it show hovered).
//
// The keyboard reports its editing keys, typed and pasted text and an input method's composition;
// the input method is asked for only while a text field has the focus, placed at that field. Escape
// and a phone's back key both report Escape.
//
// The screen keeps its shape (9:16 unless set): it is the largest such rectangle in the window,
// centred, with bars beside it; the engine sees only that rectangle.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace platform::desktop {

class DesktopAudio;
class UiRenderer;

struct DesktopOptions {
  int width = 540;
  int height = 960;
  std::string title = "LumeraVox";
  // SDL's software renderer instead of the best the machine has (tests: the same pixels everywhere).
  bool softwareRenderer = false;
  bool vsync = true;
  bool audio = true;
  // The screen's width over its height; 0 fills the window whatever its shape.
  double aspect = 9.0 / 16.0;
};

class DesktopFrontEnd {
 public:
  // Whether a display is named in the environment ($DISPLAY or $WAYLAND_DISPLAY).
  static bool DisplayAvailable();
  // None when there is no display or SDL cannot open a window there; `why` then says which.
  static std::unique_ptr<DesktopFrontEnd> Open(const DesktopOptions& options, std::string* why = nullptr);
  ~DesktopFrontEnd();
  DesktopFrontEnd(const DesktopFrontEnd&) = delete;
  DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

  // Handles the window's events: input becomes device reports, a new size the screen's size, focus
  // and minimising the app's focus and pause calls. False once the window was closed.
  bool PumpEvents();
  // Brings the heard sounds in line with the platform's.
  void UpdateAudio();
  // Draws the UI model and shows it; a frame equal to the one shown is skipped (true when drawn).
  bool Present();
  // Sleeps until an event arrives or `seconds` pass, whichever is first.
  void WaitForEvents(double seconds);

  // The frame as it is now (drawn afresh), rows bottom up; none (logged) when unreadable.
  std::shared_ptr<Texture2D> CaptureFrame();
  // The frame as a PNG file; false (logged) on failure.
  bool SaveScreenshot(const std::filesystem::path& file);

  // Where the screen lies in the window, in the renderer's pixels.
  SDL_Rect viewport() const { return viewport_; }

  // A screen point (pixels, origin bottom left) as a window point (origin top left) and back.
  Vector2 ToWindow(Vector2 screenPoint) const;
  Vector2 ToScreen(Vector2 windowPoint) const;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  UiRenderer& ui() { return *ui_; }
  DesktopAudio* audio() { return audio_.get(); }  // none without an audio device

  struct Stats {
    long long framesDrawn = 0;
    long long framesSkipped = 0;
    double drawSeconds = 0;  // building and drawing the frames drawn
  };
  const Stats& stats() const { return stats_; }

 private:
  DesktopFrontEnd() = default;
  void SyncScreen();
  void FlushMotion();
  void HandleKey(const SDL_KeyboardEvent& key);
  // The input method follows the focused text field.
  void SyncTextInput();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<DesktopAudio> audio_;
  int windowWidth_ = 0, windowHeight_ = 0;  // window points
  int pixelWidth_ = 0, pixelHeight_ = 0;    // the renderer's output
  double aspect_ = 0;
  SDL_Rect viewport_{0, 0, 0, 0};           // the screen in the output (pixels)
  bool textInput_ = false;
  SDL_Rect textInputRect_{0, 0, 0, 0};
  bool mouseDown_ = false;
  std::optional<Vector2> pendingDrag_;   // the latest motion with the button down, not yet reported
  std::optional<Vector2> pendingHover_;  // the latest motion without it
  long long flushedFrame_ = -1;
  std::vector<std::pair<SDL_FingerID, int>> fingers_;  // touch-screen fingers and the ids reported
  bool exposed_ = true;                   // the window needs drawing even when the frame is unchanged
  bool minimized_ = false;
  Stats stats_;
};

}  // namespace platform::desktop
