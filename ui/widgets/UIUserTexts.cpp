/*
 * Fills labels from the player profile and from unlock conditions. The profile id, attribute and
 * stat widgets connect to UserData in OnEnable, rewrite their label in each callback and
 * disconnect in OnDisable. UIUnlockInfo has no subscription: its text changes when SetUnlockId is
 * called. Labels are written through SetText, which skips an empty reference.
 */
#include "ui/widgets/UIUserTexts.h"

#include "definitions/UnlockContentAsset.h"
#include "definitions/UserPropertyAsset.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"
#include "player/UserData.h"
#include "ui/widgets/LabelTerm.h"
#include "ui/widgets/PlayerDataLink.h"

namespace zelko {

using platform::Ref;
using platform::Text;

namespace {

void SetText(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->set_text(text);
}

// The object's own label, for an empty reference.
void TakeOwnLabel(platform::Component& widget, Ref<Text>& label) {
  // A label that is already assigned is kept, and an object without a Text leaves the reference
  // empty.
  if (!label)
    if (auto* own = widget.GetComponent<Text>()) label = Ref<Text>(own);
}

// Looks the id up among the stats or the attributes, as the flag says. A missing asset, property
// table or entry gives an empty string, so the callers' object names then end after the dash.
std::string PropertyName(bool stat, int32_t id) {
  auto* asset = UserPropertyAsset::Ins();
  if (!asset || !asset->properties) return {};
  if (stat) {
    const auto found = asset->properties->FindStat(id);
    return found ? found->name : std::string();
  }
  const auto found = asset->properties->FindAttribute(id);
  return found ? found->name : std::string();
}

}  // namespace

// ---- profile id ----

void UIProfileID::OnEnable() {
  if (UserData* profile = UserData::Ins())
    run_.profile = ConnectHandler(*profile, UserData::kProfile, [self = Ref<UIProfileID>(this)](BaseUserData* data) {
      if (UIProfileID* widget = self.get()) widget->OnProfileUpdated(data);
    });
}

void UIProfileID::OnDisable() { run_.profile.Disconnect(); }

void UIProfileID::OnProfileUpdated(BaseUserData*) { SetText(profileId, UserData::ProfileId()); }

void UIProfileID::Reset() { TakeOwnLabel(*this, profileId); }

void UIProfileID::RemapReferences(const platform::CloneMap& map) { profileId = map.Map(profileId); }

// ---- unlock condition ----

void UIUnlockInfo::SetUnlockId(int32_t unlockConditionId) {
  // The condition is looked up only when the id differs from the held one. Asking for 3 while
  // holding 3 skips the search but still rebuilds the text, so the prefix and suffix are
  // translated again. After a failed search the held condition is null, so the next call searches
  // again.
  if (!unlockCondition || unlockCondition->id != unlockConditionId) {
    auto* asset = UnlockContentAsset::Ins();
    unlockCondition = asset ? asset->FindCondition(unlockConditionId) : nullptr;
  }
  if (!unlockCondition) {
    platform::Log::Error("UIUnlockInfo: there is no unlock condition " + std::to_string(unlockConditionId));
    return;
  }
  SetText(target, LocalizedText(prefix) + unlockCondition->name + LocalizedText(suffix));
}

void UIUnlockInfo::Reset() {
  TakeOwnLabel(*this, target);
  if (auto* object = gameObject()) object->set_name("UIUnlockInfo");
}

// Joins the raw keys, not their translations: "a" and "b" show as "a-b".
void UIUnlockInfo::OnValidate() { SetText(target, prefix + "-" + suffix); }

void UIUnlockInfo::RemapReferences(const platform::CloneMap& map) { target = map.Map(target); }

// ---- attribute ----

void UIUserAttribute::OnEnable() {
  // An id of -1, the default, means no attribute is chosen, so nothing is subscribed and the label
  // keeps its text.
  if (attribute.id == -1) return;
  if (UserData* profile = UserData::Ins()) run_.profile = ConnectObserver(*profile, this, {attribute.ToString()});
}

void UIUserAttribute::OnDisable() { run_.profile.Disconnect(); }

void UIUserAttribute::OnNotify(IObservable*, const std::vector<std::string>&) {
  // The scopes are ignored and the value is read afresh from the profile, then written to both
  // labels.
  const std::string text = UserData::Attr(attribute.id).text;
  SetText(target, text);
  SetText(tmTarget, text);
}

void UIUserAttribute::Reset() {
  TakeOwnLabel(*this, tmTarget);
  TakeOwnLabel(*this, target);
}

void UIUserAttribute::OnValidate() {
  if (attribute.id == -1) return;
  if (auto* object = gameObject()) object->set_name("User Attr - " + PropertyName(false, attribute.id));
}

void UIUserAttribute::RemapReferences(const platform::CloneMap& map) {
  target = map.Map(target);
  tmTarget = map.Map(tmTarget);
}

// ---- stat ----

void UIUserStat::OnEnable() {
  if (stat.id == -1) return;
  if (UserData* profile = UserData::Ins()) run_.profile = ConnectObserver(*profile, this, {stat.ToString()});
}

void UIUserStat::OnDisable() { run_.profile.Disconnect(); }

void UIUserStat::OnNotify(IObservable*, const std::vector<std::string>&) {
  // Without a label the stat is neither read nor formatted.
  if (target) UpdateText(UserData::Stat(stat.id).ToString());
}

void UIUserStat::UpdateText(const std::string& statValue) {
  SetText(target, LocalizedText(prefix) + statValue + LocalizedText(suffix));
}

void UIUserStat::Reset() { TakeOwnLabel(*this, target); }

void UIUserStat::OnValidate(bool playing) {
  // Unlike the attribute widget, this one has no check for -1, so the object is renamed even when
  // no stat is chosen.
  if (auto* object = gameObject()) object->set_name("UIUserStat - " + PropertyName(true, stat.id));
  if (!playing) SetText(target, prefix + "-" + suffix);
}

void UIUserStat::RemapReferences(const platform::CloneMap& map) { target = map.Map(target); }

}  // namespace zelko
