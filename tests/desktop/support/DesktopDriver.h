#pragma once
// Drives the game in a real window as a player would: input goes in as window events (so it takes
// the front end's whole path to the buttons), frames step in virtual time, and frames come out as
// screenshots under the build's screenshots folder.
//
//   DesktopDriver game;
//   platform::SceneManager::LoadScene("Boot");
//   game.StepUntil([] { return platform::GameObject::Find("Main Menu/Play") != nullptr; });
//   game.Screenshot("menu");
//   game.Click("Main Menu/Play");
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "platform/Texture.h"
#include "platform/desktop/DesktopFrontEnd.h"
#include "platform/ui/Rect.h"

namespace desktop_test {

class DesktopDriver {
 public:
  // A 540 x 960 window with the software renderer, so frames look the same on every machine.
  static platform::desktop::DesktopOptions Defaults();
  explicit DesktopDriver(platform::desktop::DesktopOptions options = Defaults());
  ~DesktopDriver();

  bool open() const { return window_ != nullptr; }
  const std::string& why() const { return why_; }
  platform::desktop::DesktopFrontEnd& window() { return *window_; }

  // One frame: the window's events, Application::Step(dt), the sounds, the drawing.
  void Step(double dt = 1.0 / 60.0);
  void StepFrames(int frames, double dt = 1.0 / 60.0);
  void StepSeconds(double seconds, double dt = 1.0 / 60.0);
  // Steps until `done` holds (checked after each frame), at most `maxSeconds` of virtual time.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds = 30, double dt = 1.0 / 60.0);

  // Where the active object of that name or path ("Canvas/Panel/Deal") is on the screen (pixels,
  // origin bottom left); none when there is no such object or it has no rectangle.
  std::optional<platform::Rect> ScreenRect(std::string_view nameOrPath) const;
  // A left click at a screen point: press, frame, release, two frames for the UI to answer.
  void ClickAt(platform::Vector2 screenPoint);
  // A click at the centre of the object; false (and nothing clicked) when it is not there.
  bool Click(std::string_view nameOrPath);
  // Presses at `from`, moves to `to` in `moves` frames, releases.
  void Drag(platform::Vector2 from, platform::Vector2 to, int moves = 6);
  // Moves the mouse over a point without pressing.
  void Hover(platform::Vector2 screenPoint);
  // Text as the keyboard (or an input method) commits it, then two frames.
  void TypeText(const std::string& utf8);
  // A key pressed and released (with modifiers, KMOD_CTRL for one), then two frames.
  void PressKey(int sdlKey, int modifiers = 0);
  // Types the text into the window, a character at a time ('\b' presses backspace).
  void Type(std::string_view text);

  // The window's frame now.
  std::shared_ptr<platform::Texture2D> Capture();
  // Saves the frame as <screenshots>/<name>.png and returns its path; empty on failure.
  std::filesystem::path Screenshot(const std::string& name);
  static std::filesystem::path ScreenshotFolder();

 private:
  void Push(uint32_t type, platform::Vector2 screenPoint);

  std::unique_ptr<platform::desktop::DesktopFrontEnd> window_;
  std::string why_;
};

// How busy a frame is: its distinct colours (to 4 bits a channel) and the part of its pixels that
// differ from its most common colour.
struct FrameSummary {
  int colours = 0;
  double coverage = 0;
};
FrameSummary Summarize(const platform::Texture2D& frame);

}  // namespace desktop_test
