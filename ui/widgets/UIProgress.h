#pragma once
// Progress displays: a bar whose image fill shows a fraction with its "70%" text, and a progress text
// ("7 / 10") with such a bar. Their owners push new values; nothing here follows the player data.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

class UIProgressBar : public platform::Cloneable<UIProgressBar> {
 public:
  platform::Ref<platform::Image> image;
  platform::Ref<platform::Text> progressText;  // optional
  // The last fraction set, kept in [0, 1].
  float percent = 0.5f;
  // The immediate form fills the rest (a fraction of 0 stays empty).
  bool inverse = false;

  // Moves the fill from the stored fraction to `percent` over `animDuration` seconds after `delay`, the
  // text following; `callback` once it is there. A call does not stop a move still running.
  void SetPercent(float percent, float animDuration, float delay, std::function<void()> callback);
  // At once; the text shows `percent` as given, before it is kept in [0, 1].
  void SetPercent(float percent);
  void SetText(const std::string& text);
  // What the editor shows when the settings change: the fill of `percent`.
  void OnValidate();

  // "0%": the fraction times 100, rounded to a whole number.
  static std::string FormatPercent(float fraction);
  void RemapReferences(const platform::CloneMap& map) override;
};

class UIProgress : public platform::Cloneable<UIProgress> {
 public:
  platform::Ref<platform::Text> progressText;    // optional
  platform::Ref<UIProgressBar> progressBar;      // optional

  void SetText(const std::string& content);
  // "7 / 10", and the bar to progress / require over `duration` seconds (a zero requirement fills the
  // bar when there is progress and empties it otherwise).
  void SetProgress(int64_t progress, int64_t require, float duration);
  void RemapReferences(const platform::CloneMap& map) override;
};
