/*
 * Turns the safe area, reported in pixels, into anchors of a panel, and lets a child of that panel
 * work out the offsets that undo the fit. Each frame the reported area is compared with the last
 * one applied, and a difference leads to new anchors and then to the onApplied event.
 * InvertSafeArea listens to that event and reads the panel's anchors and size, so the anchors must
 * be written before the event is raised.
 */
#include "core/util/SafeArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/ui/RectTransform.h"

namespace zelko {
namespace {

// The tolerance grows with the larger value, about 1e-6 near 1, so a comparison with 0 is
// practically exact. The tiny floor lets two zeros pass the strict less-than.
bool Approximately(float a, float b) {
  return std::abs(b - a) <
         std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

bool HasNaN(const platform::Rect& r) {
  return std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.width) || std::isnan(r.height);
}

}  // namespace

// ---- SafeArea ----

platform::Rect SafeArea::GetSafeArea() { return platform::Device::safeArea(); }

void SafeArea::Awake() {
  auto* rect = GetComponent<platform::RectTransform>();
  if (!rect) {
    platform::Log::Error("Cannot apply safe area - no RectTransform found on " + gameObject()->name());
    platform::Destroy(gameObject());
    return;
  }
  fit_.panel = platform::Ref<platform::RectTransform>(rect);
  Refresh();
}

void SafeArea::Update() { Refresh(); }

void SafeArea::Refresh() {
  const platform::Rect sa = GetSafeArea();
  // Not-a-number never equals itself, so without the second test such an area would look new every
  // frame and end up in the anchors.
  if (sa == fit_.last || HasNaN(sa)) return;
  ApplySafeArea(sa);
  onApplied.Invoke();
}

// Skips the comparison with the last area, because a changed flag alters the fit while the area
// stays the same. Code that changes conformX or conformY needs this call for the change to show at
// once.
void SafeArea::ForceRefresh() {
  const platform::Rect sa = GetSafeArea();
  if (HasNaN(sa)) return;
  ApplySafeArea(sa);
  onApplied.Invoke();
}

void SafeArea::set_ApplyTop(bool value) {
  applyTop = value;
  ForceRefresh();
}

void SafeArea::set_ApplyBottom(bool value) {
  applyBottom = value;
  ForceRefresh();
}

void SafeArea::ApplySafeArea(platform::Rect r) {
  // Stored before the conform flags overwrite parts of it; otherwise Refresh would compare the
  // platform's area with an altered one and could refit every frame.
  fit_.last = r;
  const float W = static_cast<float>(platform::Screen::width());
  const float H = static_cast<float>(platform::Screen::height());
  if (!conformX) {
    r.x = 0;
    r.width = W;
  }
  if (!conformY) {
    r.y = 0;
    r.height = H;
  }
  // On a 1000 x 2000 screen, an area at y 100 with height 1800 gives anchors from 0.05 to 0.95
  // vertically.
  const platform::Vector2 min{r.x / W, r.y / H};
  const platform::Vector2 max{(r.x + r.width) / W, (r.y + r.height) / H};
  fit_.applying = !(Approximately(min.y, 0) && Approximately(max.y, 1));
  auto* panel = fit_.panel.get();
  if (!panel) return;
  panel->set_anchorMin(applyBottom ? min : platform::Vector2{0, 0});
  panel->set_anchorMax(applyTop ? max : platform::Vector2{1, 1});
}

// ---- InvertSafeArea ----

void InvertSafeArea::Awake() {
  hook_.rect = platform::Ref<platform::RectTransform>(GetComponent<platform::RectTransform>());
  if (!ParentSafeArea) ParentSafeArea = platform::Ref<SafeArea>(GetComponentInParent<SafeArea>());
}

void InvertSafeArea::Start() {
  SafeArea* parent = ParentSafeArea.get();
  if (!parent) return;
  platform::Ref<InvertSafeArea> self(this);
  hook_.applied = parent->onApplied.Connect([self] {
    if (auto* s = self.get()) s->Apply();
  });
  // The parent's first fit may have been raised before this hook existed, so one pass is made by
  // hand.
  Apply();
}

void InvertSafeArea::RemapReferences(const platform::CloneMap&) { ParentSafeArea.reset(); }

void InvertSafeArea::Apply() {
  SafeArea* parent = ParentSafeArea.get();
  platform::RectTransform* panel = parent ? parent->Panel() : nullptr;
  platform::RectTransform* own = hook_.rect.get();
  if (!panel || !own) {
    platform::Log::Error("InvertSafeArea: no safe-area panel or no RectTransform on " + gameObject()->name());
    return;
  }
  const platform::Vector2 size = panel->rect().size();
  const platform::Vector2 aMin = panel->anchorMin(), aMax = panel->anchorMax();
  const float spanX = aMax.x - aMin.x, spanY = aMax.y - aMin.y;
  // A panel squeezed to nothing has no full size to stretch back to.
  if (spanX == 0 || spanY == 0) {
    platform::Log::Error("InvertSafeArea: the safe-area panel of " + gameObject()->name() + " has no size");
    return;
  }
  // Dividing the panel's size by its anchor span gives its parent's size, provided the panel has
  // no size delta. A height of 1800 over 0.05 to 0.95 gives 2000, hence offsets of -100 at the
  // bottom and 100 at the top.
  const float sx = size.x / spanX, sy = size.y / spanY;
  const platform::Vector2 offMax{(1 - aMax.x) * sx, (1 - aMax.y) * sy};
  const platform::Vector2 offMin{-sx * aMin.x, -sy * aMin.y};
  if (useNormal) {
    // Offsets are measured from the anchors, so the anchors come first.
    own->set_anchorMin({0, 0});
    own->set_anchorMax({1, 1});
  }
  if (parent->ApplyBottom()) own->set_offsetMin(offMin);
  if (parent->ApplyTop()) own->set_offsetMax(offMax);
  if (!useNormal) {
    const platform::Vector2 delta = own->sizeDelta();
    own->set_sizeDelta({delta.x + own->rect().height, delta.y});
  }
}

}  // namespace zelko
