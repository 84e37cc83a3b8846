#pragma once
// The controller of one ad format: it decides when an ad of its format shows. The facade holds one per
// configured format; a format without a controller shows nothing.
#include <memory>

#include "monetization/ads/AdsType.h"

namespace zelko::ads {

class AdsController {
 public:
  explicit AdsController(AdsType type) : type_(type) {}
  virtual ~AdsController() = default;

  AdsType Type() const { return type_; }
  bool IsShowing() const { return isShowing_; }
  void set_IsShowing(bool value) { isShowing_ = value; }

  // This format may show now; part of the facade's gate.
  virtual bool Displayable() const { return displayable_; }
  virtual void set_Displayable(bool value) { displayable_ = value; }

  virtual void Init() = 0;
  virtual void ShowAds() = 0;
  virtual void HideAds() = 0;

 private:
  AdsType type_;
  bool isShowing_ = false;
  bool displayable_ = true;
};

}  // namespace zelko::ads
