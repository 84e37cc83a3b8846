#pragma once
// Labels that follow the player profile: the profile id, the text of an unlock condition, a text
// attribute and a stat. Each subscription to the profile is a connection held by the widget, made
// when it is enabled and ended when it is disabled or destroyed.
#include <memory>
#include <string>
#include <vector>

#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Text;
}

namespace zelko {

class BaseUserData;
class UnlockConditionDetail;

class UIProfileID : public platform::Cloneable<UIProfileID> {
 public:
  platform::Ref<platform::Text> profileId;

  void OnProfileUpdated(BaseUserData* data);
  void OnEnable() override;
  void OnDisable() override;
  // Authoring aid: an empty label takes the object's own.
  void Reset();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Connection profile;
  };
  platform::NotCopied<Run> run_;
};

class UIUnlockInfo : public platform::Cloneable<UIUnlockInfo> {
 public:
  platform::Ref<platform::Text> target;  // optional
  // Localisation keys, may be empty.
  std::string prefix;
  std::string suffix;
  std::shared_ptr<UnlockConditionDetail> unlockCondition;

  // prefix + the condition's name + suffix; an id no condition has is logged and changes nothing.
  void SetUnlockId(int32_t unlockConditionId);
  // Authoring aids.
  void Reset();
  void OnValidate();
  void RemapReferences(const platform::CloneMap& map) override;
};

class UIUserAttribute : public platform::Cloneable<UIUserAttribute>, public IObserver {
 public:
  UserAttributeId attribute{-1};
  platform::Ref<platform::Text> target;    // optional
  platform::Ref<platform::Text> tmTarget;  // optional

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  void OnEnable() override;
  void OnDisable() override;
  void Reset();
  void OnValidate();
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Connection profile;
  };
  platform::NotCopied<Run> run_;
};

class UIUserStat : public platform::Cloneable<UIUserStat>, public IObserver {
 public:
  UserStatId stat{-1};
  // Localisation keys, may be empty.
  std::string prefix;
  std::string suffix;
  platform::Ref<platform::Text> target;

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  // prefix + value + suffix, the keys translated again on every call.
  void UpdateText(const std::string& statValue);
  void OnEnable() override;
  void OnDisable() override;
  void Reset();
  // Names the object after the stat; with `playing` false the label shows prefix-suffix.
  void OnValidate(bool playing = false);
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Connection profile;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
