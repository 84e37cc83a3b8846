#pragma once
// The view of one leaderboard row: whichever of its labels are set show the row's user id, name,
// value (plain digits) and rank. The base of the game's row views, which overwrite scoreText.
#include "core/ui/BaseUIData.h"
#include "leaderboard/LeaderboardScore.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zelko {

class UILeaderboardRecord : public platform::Cloneable<UILeaderboardRecord, BaseUIData<LeaderboardScore>> {
 public:
  platform::Ref<platform::Text> userIdText;
  platform::Ref<platform::Text> nameText;        // rich text
  platform::Ref<platform::Text> nameNormalText;  // plain
  platform::Ref<platform::Text> scoreText;
  platform::Ref<platform::Text> rankText;
  platform::Ref<platform::GameObject> friendNode;  // a slot for the scene

  void SetData(LeaderboardScore score) override;

  // The row last shown.
  const LeaderboardScore& GetLeaderboardScore() const { return leaderboardScore_; }
  // The view's own rectangle, looked up once.
  platform::RectTransform* rectTransform();

  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  LeaderboardScore leaderboardScore_;

 private:
  struct Cached {
    platform::Ref<platform::RectTransform> rect;
  };
  platform::NotCopied<Cached> cached_;
};

}  // namespace zelko
