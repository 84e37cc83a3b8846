#pragma once
// Keeps a UI panel fitted to the screen's safe area (the part no notch, rounded corner or gesture bar
// covers), following changes every frame. InvertSafeArea stretches a child of such a panel back out to
// the full screen, for backgrounds that must also cover the unsafe bands.
#include <memory>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Rect.h"

namespace platform {
class RectTransform;
}

namespace zelko {

class SafeArea : public platform::CopyableComponent {
 public:
  bool conformX = true;
  bool conformY = true;
  // Raised after each fit.
  platform::Event<> onApplied;

  bool ApplyTop() const { return applyTop; }
  void set_ApplyTop(bool value);
  bool ApplyBottom() const { return applyBottom; }
  void set_ApplyBottom(bool value);

  platform::RectTransform* Panel() const { return fit_.panel.get(); }
  // The last fit does not span the full height.
  bool ApplyingSafeArea() const { return fit_.applying; }
  const platform::Rect& lastSafeArea() const { return fit_.last; }

  // Fits when the safe area has changed (every frame).
  void Refresh();
  // Fits now.
  void ForceRefresh();
  // As the platform reports it; fields may be not-a-number.
  static platform::Rect GetSafeArea();

  void Awake() override;
  void Update() override;
  PLATFORM_CLONE_BY_COPY(SafeArea)
  void RemapReferences(const platform::CloneMap&) override { onApplied.Clear(); }

 private:
  void ApplySafeArea(platform::Rect r);

  bool applyTop = true;
  bool applyBottom = true;
  // What the last fit found: a copy fits its own panel.
  struct Fit {
    platform::Ref<platform::RectTransform> panel;
    bool applying = false;
    platform::Rect last{0, 0, 0, 0};
  };
  platform::NotCopied<Fit> fit_;
};

class InvertSafeArea : public platform::CopyableComponent {
 public:
  bool useNormal = false;
  // Set in the scene, or the first SafeArea on this object or above it; a copy looks again.
  platform::Ref<SafeArea> ParentSafeArea;

  void Apply();

  void Awake() override;
  void Start() override;
  PLATFORM_CLONE_BY_COPY(InvertSafeArea)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  // Its own rectangle and its hook on the parent's fits: a copy makes its own.
  struct Hook {
    platform::Ref<platform::RectTransform> rect;
    platform::Connection applied;
  };
  platform::NotCopied<Hook> hook_;
};

}  // namespace zelko
