// The achievements screen: the VIP achievements with their icon, progress towards the VIP level,
// reward and claim button. The VIP level can be raised here to reach them; a claim pays once.
#include <memory>
#include <string>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/CurrencyBox.h"
#include "content/screens/ScreenKit.h"
#include "definitions/AchievementAsset.h"
#include "definitions/GameDefinitionAsset.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "player/UserAchievement.h"
#include "player/UserData.h"
#include "ui/quests/UIAchievement.h"
#include "ui/widgets/UIProgress.h"
#include "ui/widgets/UIReward.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Text;
using platform::TextAnchor;

const platform::Color kTrack{0.07f, 0.09f, 0.22f, 1};
const platform::Color kRow{0.16f, 0.2f, 0.42f, 1};
constexpr const char* kGroupName = "VIP";
constexpr const char* kStatName = "Vip";

// Finds the group's id by name in the design data; the first match wins. A missing asset and a
// missing group both end in the logged error and -1, which BuildAchievements passes on as the
// group id.
int32_t GroupId() {
  if (auto* asset = zelko::AchievementAsset::Ins())
    for (const auto& group : asset->Groups())
      if (group && group->name == kGroupName) return group->id;
  platform::Log::Error(std::string("AchievementsScreen: the design data has no achievement group \"") + kGroupName +
                       "\"");
  return -1;
}

// The row every achievement is shown in: icon, title, description, progress, reward, claim button.
void AchievementRow(GameObject* parent) {
  auto* object = GameObject::Create("Row", parent);
  platform::RectTransform::Of(object)->set_sizeDelta({616, 170});
  AddImage(object, "w_row", kRow);
  // The component sits on the row's root, and the references set below are its links to the parts.
  // A part that is added without being assigned here stays unknown to it.
  auto* row = object->AddComponent<zelko::UIAchievement>();
  auto* picture = GameObject::Create("Icon", object);
  kit::TopLeft(picture, 20, 24, {72, 72});
  row->icon = Ref<platform::Image>(AddImage(picture, ""));
  row->titleText = Ref<Text>(kit::Caption("Title", object, 108, 12, {280, 42}, "", 30, TextAnchor::MiddleLeft, kit::kInk));
  row->descriptionText =
      Ref<Text>(kit::Caption("Description", object, 108, 54, {280, 34}, "", 24, TextAnchor::MiddleLeft, kit::kMuted));

  auto* barObject = GameObject::Create("Bar", object);
  kit::TopLeft(barObject, 108, 110, {190, 22});
  AddImage(barObject, "w_track", kTrack);
  auto* fill = AddImage(Stretch("Fill", barObject), "w_bar", kit::kGold);
  // The fill image stays stretched over the whole track, and its fill amount, not its width, sets
  // how much of it shows; 0 starts the bar empty.
  fill->type = platform::Image::Type::Filled;
  fill->set_fillAmount(0);
  auto* bar = barObject->AddComponent<UIProgressBar>();
  bar->image = Ref<platform::Image>(fill);
  // Progress passes through a chain of references: the row holds this UIProgress, which holds the
  // count text and the bar, which in turn holds the fill image.
  auto* progress = object->AddComponent<UIProgress>();
  progress->progressBar = Ref<UIProgressBar>(bar);
  progress->progressText =
      Ref<Text>(kit::Caption("Count", object, 306, 102, {84, 38}, "", 24, TextAnchor::MiddleLeft, kit::kInk));
  row->progress = Ref<UIProgress>(progress);

  auto* rewards = GameObject::Create("Rewards", object);
  kit::TopLeft(rewards, 392, 30, {100, 80});
  auto* rewardObject = GameObject::Create("Reward", rewards);
  kit::TopLeft(rewardObject, 0, 0, {100, 80});
  auto* reward = rewardObject->AddComponent<zelko::UIReward>();
  auto* rewardIcon = GameObject::Create("Icon", rewardObject);
  // Positions are relative to the reward object, so the 40-unit icon is centred in its 100 units
  // by (100 - 40) / 2 = 30, with the amount starting just below it at 42.
  kit::TopLeft(rewardIcon, 30, 0, {40, 40});
  reward->icon = Ref<platform::Image>(AddImage(rewardIcon, ""));
  reward->amountText =
      Ref<Text>(kit::Caption("Amount", rewardObject, 0, 42, {100, 34}, "", 24, TextAnchor::MiddleCenter, kit::kInk));
  reward->prefixX = true;
  // The container component is added last, when its one Reward child already has its icon and
  // amount text assigned.
  row->rewardContainer = Ref<zelko::UIRewardDetail>(rewards->AddComponent<zelko::UIRewardDetail>());

  // The button spans 500 to 600 and the claimed text 494 to 606, so both are centred on 550 and
  // stay inside the row's 616 units.
  row->claimButton = Ref<platform::Button>(kit::Pill("Claim", object, 500, 36, {100, 62}, "Claim"));
  row->claimedText =
      Ref<Text>(kit::Caption("Claimed", object, 494, 104, {112, 40}, "", 26, TextAnchor::MiddleCenter, kit::kGold));
}

void BuildAchievements(GameObject* content) {
  auto* card = kit::Card("Achievements", content, 24, 640, "VIP achievements");
  auto* column = kit::Column("List", card, 28, 76, {616, 540}, 12);
  auto* list = column->gameObject();
  // The list stays inactive while its row and group component are added, and is switched on only
  // after groupId is set. Activating it earlier would let the group come alive without its id.
  list->SetActive(false);
  // The column leaves widths alone, so the row keeps the 616 units it set for itself.
  column->childControlWidth = false;
  column->childForceExpandWidth = false;
  AchievementRow(list);
  list->AddComponent<zelko::UIAchievementGroup>()->groupId = GroupId();
  list->SetActive(true);
}

// The VIP level, raised a level at a time; the rows redraw on the raise.
class VipLevel : public platform::Component {
 public:
  Ref<Text> label;
  // Reads the stat afresh, but runs only at build time and after a raise, so a change to the stat
  // made elsewhere does not reach this label by itself.
  void Show() {
    if (Text* shown = label.get())
      shown->set_text("VIP level <b>" + std::to_string(zelko::UserData::Stat(kStatName).AsInt()) + "</b>");
  }
  void Raise() {
    // Writes the current level plus one, so 2 becomes 3. When the stat is refused, the method logs
    // and returns before the rows are notified or the label is redrawn.
    if (!zelko::UserData::SetStat(kStatName, zelko::StatValue(zelko::UserData::Stat(kStatName).AsInt() + 1))) {
      platform::Log::Error(std::string("AchievementsScreen: the player has no stat \"") + kStatName + "\"");
      return;
    }
    // A stat change alone does not redraw the rows.
    if (auto* data = zelko::UserAchievement::Ins())
      for (const auto& [id, achievement] : data->datas)
        if (achievement) achievement->Notify();
    Show();
  }
};

void BuildVip(GameObject* content) {
  auto* card = kit::Card("Vip", content, 688, 200, "VIP level");
  auto* vip = card->AddComponent<VipLevel>();
  vip->label = Ref<Text>(kit::Caption("Level", card, 28, 76, {220, 70}, "", 32, TextAnchor::MiddleLeft, kit::kInk));
  // Has to follow the label's assignment, since Show does nothing without a label.
  vip->Show();
  const Ref<VipLevel> self(vip);
  kit::Pill("Raise", card, 252, 76, {170, 70}, "VIP +1", [self] {
    if (VipLevel* level = self.get()) level->Raise();
  });
  // The box ends at 440 + 204 = 644, in line with the right edge of the hint below, 28 + 616.
  kit::CurrencyBox("Coins", card, 440, 76, 204, "Coin", "coinIcon");
  kit::Caption("Hint", card, 28, 152, {616, 40}, "Raise the level, then claim its achievement", 24,
               TextAnchor::MiddleLeft, kit::kMuted);
}

const bool registered = ScreenList::Register("achievements", "VIP achievements", [](GameObject* body) {
  // The scrolled height covers both cards and a margin: the VIP card starts at 24 + 640 + 24 =
  // 688, ends at 888, and 24 more make 912. A taller card needs this number raised too.
  platform::RectTransform* content = kit::VerticalScroll(body, 912);
  BuildAchievements(content->gameObject());
  BuildVip(content->gameObject());
});

}  // namespace
}  // namespace content
