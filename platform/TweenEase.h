#pragma once
// The standard easing curves of tweens, by value and by name.
#include <optional>
#include <string_view>

namespace platform {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// The ease tweens use when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for progress t in [0, 1] (clamped); 0 at 0 and 1 at 1. Back and elastic curves leave [0, 1]
// on the way.
float EaseValue(Ease ease, float t);

// "OutQuad" -> Ease::OutQuad; none for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace platform
