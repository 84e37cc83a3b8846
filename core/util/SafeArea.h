#pragma once
// Keeps a UI panel fitted to the screen's safe area (the part no notch, rounded corner or gesture bar
// covers), following changes every frame. InvertSafeArea stretches a child of such a panel back out to
// the full screen, for backgrounds that must also cover the unsafe bands.
#include <memory>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ui/Rect.h"

namespace platform {
class RectTransform;
}

namespace zelko {

class SafeArea : public platform::Component {
 public:
  bool conformX = true;
  bool conformY = true;
  // Raised after each fit.
  platform::Event<> onApplied;

  bool ApplyTop() const { return applyTop; }
  void set_ApplyTop(bool value);
  bool ApplyBottom() const { return applyBottom; }
  void set_ApplyBottom(bool value);

  platform::RectTransform* Panel() const { return panel_.get(); }
  // The last fit does not span the full height.
  bool ApplyingSafeArea() const { return applyingSafeArea_; }
  const platform::Rect& lastSafeArea() const { return lastSafeArea_; }

  // Fits when the safe area has changed (every frame).
  void Refresh();
  // Fits now.
  void ForceRefresh();
  // As the platform reports it; fields may be not-a-number.
  static platform::Rect GetSafeArea();

  void Awake() override;
  void Update() override;
  std::shared_ptr<platform::Component> CloneComponent() const override;

 private:
  void ApplySafeArea(platform::Rect r);

  bool applyTop = true;
  bool applyBottom = true;
  platform::Ref<platform::RectTransform> panel_;
  bool applyingSafeArea_ = false;
  platform::Rect lastSafeArea_{0, 0, 0, 0};
};

class InvertSafeArea : public platform::Component {
 public:
  bool useNormal = false;
  // Set in the scene, or the first SafeArea on this object or above it.
  platform::Ref<SafeArea> ParentSafeArea;

  void Apply();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  std::shared_ptr<platform::Component> CloneComponent() const override;

 private:
  platform::Ref<platform::RectTransform> _rectTransform;
  platform::Ref<SafeArea> subscribed_;
  platform::EventHandle handle_ = 0;
};

}  // namespace zelko
