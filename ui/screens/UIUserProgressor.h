#pragma once
// The compact bar of a stat progress track: the indicator filled within the current level's range, an
// optional second indicator for a buffered value, tick lines at the current level's sub-steps with a
// cursor at the next one, the level text and the reward of the next step. When the level changes the
// bar first runs out to its end (or back to its start), then jumps to the new range.
#include <memory>
#include <string>
#include <vector>

#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "core/util/Range.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class ProgressIndicator;
class ProgressTargetImage;
class RectTransform;
class Text;
}  // namespace platform

namespace zelko {

class StatProgressGroupDetail;
class UIRewardDetail;

class UIUserProgressor : public platform::Cloneable<UIUserProgressor>, public IObserver {
 public:
  UserStatId stat{-1};
  platform::Ref<platform::Text> target;  // optional: the level text
  std::string prefix;
  std::string suffix;
  bool autoUpdate = false;
  platform::Ref<platform::ProgressIndicator> progressor;
  platform::Ref<platform::RectTransform> lineContainer;  // optional
  platform::Ref<platform::RectTransform> cursor;         // optional
  platform::Ref<platform::ProgressTargetImage> targetImage;
  platform::Ref<UIRewardDetail> rewards;                      // optional
  platform::Ref<platform::ProgressIndicator> bufferProgressor;  // optional
  std::shared_ptr<StatProgressGroupDetail> progressGroup;
  int32_t lastValue = 0;
  bool useBuffer = false;
  int32_t bufferStat = -1;

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void UpdateProgress();
  void UpdateAccumulatedProgress();
  void UpdateNormalProgress() {}
  void UpdateReward();
  void UpdateLines();
  void SetTargetText(const std::string& text);
  static void SetRange(platform::ProgressIndicator& indicator, const Range& range, float value);

  void Start() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void ChangeLevel(bool rose, int32_t progress);
  bool Vertical() const;

  struct Running {
    bool started = false;
    platform::DelayedCalls calls;
    platform::Connection watch;
  };
  platform::NotCopied<Running> run_;
};

}  // namespace zelko
