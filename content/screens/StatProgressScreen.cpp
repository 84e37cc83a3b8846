// The stat progress screen: the player's level as a compact bar that runs out and jumps at each new
// level, with ticks at the level's sub-steps and the next reward, and the trophy road, one row per rank
// on a recycled list or on a cell scroller (switchable), with a fill bar up to the player's trophies,
// free and premium rewards to claim, and a button back to the player's rank once it is out of view.
#include <memory>
#include <string>

#include "content/ScreenList.h"
#include "content/screens/ProgressKit.h"
#include "core/util/Ids.h"
#include "definitions/StatProgressAsset.h"
#include "definitions/UserPropertyAsset.h"
#include "platform/Log.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RectMask2D.h"
#include "player/UserData.h"
#include "ui/screens/UIStatProgress.h"
#include "ui/screens/UIUserProgressor.h"
#include "ui/screens/UIUserProgressorList.h"
#include "ui/screens/UIUserProgressorScroller.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Text;

constexpr float kRowHeight = 150;
constexpr float kBarColumn = 64;

int32_t StatId(const std::string& name) {
  const auto* asset = zelko::UserPropertyAsset::Ins();
  const auto stat = asset ? asset->properties->FindStat(name) : nullptr;
  if (!stat) platform::Log::Error("StatProgressScreen: the design data has no stat " + name);
  return stat ? stat->id : -1;
}

// ---- the player's level ----

void BuildLevel(GameObject* content) {
  if (StatId("PlayerLevel") == -1) return;
  auto* card = kit::Card("Level", content, 24, 250, "Player level");
  auto* object = GameObject::Create("Progressor", card);
  kit::TopLeft(object, 0, 70, {672, 180});
  object->SetActive(false);
  auto* bar = object->AddComponent<zelko::UIUserProgressor>();
  bar->target = Ref<Text>(kit::Caption("LevelText", object, 28, 0, {300, 50}, "", 34, platform::TextAnchor::MiddleLeft,
                                       kit::kInk));
  bar->prefix = "Level ";
  auto* fill = kit::Bar("Bar", object, 28, 64, {420, 36});
  auto* indicator = object->AddComponent<platform::ProgressIndicator>();
  indicator->animateValue = true;
  indicator->animationDuration = 0.45f;
  indicator->fill = Ref<platform::Image>(fill);
  bar->targetImage = Ref<platform::ProgressTargetImage>(fill->gameObject()->AddComponent<platform::ProgressTargetImage>());
  bar->progressor = Ref<platform::ProgressIndicator>(indicator);
  // Ticks over the bar at the level's sub-steps; the first line is the template of the others.
  auto* lines = GameObject::Create("Lines", object);
  kit::TopLeft(lines, 28, 64, {420, 36});
  auto* line = GameObject::Create("Line", lines);
  auto* lineRect = platform::RectTransform::Of(line);
  // Placed from the container's left edge, across its middle.
  lineRect->set_anchorMin({0, 0.5f});
  lineRect->set_anchorMax({0, 0.5f});
  lineRect->set_sizeDelta({4, 36});
  AddImage(line, "", {1, 1, 1, 0.45f});
  bar->lineContainer = Ref<platform::RectTransform>(platform::RectTransform::Of(lines));
  // The next sub-step: a marker just under the bar, on a track over the bar placed as the lines are
  // (not among them: every rectangle under the line container is a line).
  auto* track = GameObject::Create("CursorTrack", object);
  kit::TopLeft(track, 28, 64, {420, 36});
  auto* cursor = GameObject::Create("Cursor", track);
  auto* cursorRect = platform::RectTransform::Of(cursor);
  cursorRect->set_anchorMin({0, 0.5f});
  cursorRect->set_anchorMax({0, 0.5f});
  cursorRect->set_sizeDelta({0, 0});
  auto* marker = GameObject::Create("Marker", cursor);
  auto* markerRect = platform::RectTransform::Of(marker);
  markerRect->set_anchoredPosition({0, -28});
  markerRect->set_sizeDelta({16, 16});
  AddImage(marker, "w_dot", kit::kGold);
  bar->cursor = Ref<platform::RectTransform>(cursorRect);
  // The next reward beside the bar.
  kit::Caption("NextLabel", object, 470, 0, {180, 40}, "Next reward", 24, platform::TextAnchor::MiddleCenter, kit::kMuted);
  auto* rewards = GameObject::Create("Next", object);
  kit::TopLeft(rewards, 470, 44, {180, 70});
  AddImage(rewards, "w_row", {0.07f, 0.09f, 0.22f, 1});
  auto* piece = GameObject::Create("Piece", rewards);
  kit::TopLeft(piece, 0, 0, {180, 70});
  auto* view = piece->AddComponent<zelko::UIReward>();
  auto* icon = GameObject::Create("Icon", piece);
  kit::TopLeft(icon, 16, 13, {44, 44});
  view->icon = Ref<platform::Image>(AddImage(icon, ""));
  view->amountText = Ref<Text>(kit::Caption("Amount", piece, 68, 0, {108, 70}, "", 28, platform::TextAnchor::MiddleLeft));
  view->prefixX = true;
  bar->rewards = Ref<zelko::UIRewardDetail>(rewards->AddComponent<zelko::UIRewardDetail>());
  bar->stat = ::UserStatId{StatId("PlayerLevel")};
  bar->autoUpdate = true;
  object->SetActive(true);
  bar->Start();
  // The level text is the level change's; until the first change it shows the level the bar starts at.
  bar->SetTargetText(std::to_string(zelko::UserData::Stat(bar->stat.id).AsInt()));
  const int32_t xp = StatId("PlayerXP");
  kit::Pill("AddXp", object, 28, 126, {200, 52}, "+40 XP", [xp] { zelko::UserData::AddStat(xp, zelko::StatValue(40)); });
}

// ---- the trophy road ----

// One rank: its name and requirement, and its free and premium rewards.
zelko::UIStatProgress* StepNode(GameObject* parent) {
  auto* object = GameObject::Create("Step", parent);
  auto* rect = platform::RectTransform::Of(object);
  rect->set_sizeDelta({608, kRowHeight});
  object->SetActive(false);
  auto* node = object->AddComponent<zelko::UIStatProgress>();
  auto* card = GameObject::Create("Card", object);
  kit::TopLeft(card, kBarColumn, 6, {608 - kBarColumn - 8, kRowHeight - 12});
  AddImage(card, "w_row", {0.19f, 0.24f, 0.48f, 1});
  node->nameText = Ref<Text>(kit::Caption("Name", card, 16, 24, {150, 44}, "", 30, platform::TextAnchor::MiddleLeft, kit::kInk));
  node->requireValueText =
      Ref<Text>(kit::Caption("Require", card, 16, 70, {150, 40}, "", 28, platform::TextAnchor::MiddleLeft, kit::kGold));
  node->reward = Ref<UIProgressReward>(kit::RewardNode<UIProgressReward>("Free", card, 166, 12, {176, 114}));
  node->premiumReward = Ref<UIProgressReward>(kit::RewardNode<UIProgressReward>("Premium", card, 354, 12, {176, 114}));
  object->SetActive(true);
  return node;
}

// The fill bar down the rows' left column, its cursor and the button back to the player's rank.
template <class List>
void AddFill(List* list, GameObject* view, Text* value, float height) {
  auto* column = GameObject::Create("FillBar", view);
  kit::TopLeft(column, kBarColumn / 2 - 9, 0, {18, height});
  AddImage(column, "w_track", {0.05f, 0.06f, 0.16f, 1});
  auto* fill = Stretch("Fill", column);
  auto* image = AddImage(fill, "w_bar", kit::kGold);
  image->type = platform::Image::Type::Filled;
  image->fillMethod = platform::Image::FillMethod::Vertical;
  image->fillOrigin = 1;  // from the top, where the first rank is
  image->set_fillAmount(0);
  list->fillBar = Ref<platform::Image>(image);
  auto* cursor = GameObject::Create("Cursor", fill);
  auto* rect = platform::RectTransform::Of(cursor);
  rect->set_sizeDelta({36, 36});
  AddImage(cursor, "w_dot", {1, 1, 1, 1});
  auto* dot = Stretch("Dot", cursor);
  platform::RectTransform::Of(dot)->set_offsetMin({7, 7});
  platform::RectTransform::Of(dot)->set_offsetMax({-7, -7});
  AddImage(dot, "w_dot", kit::kGold);
  list->cursor = Ref<platform::RectTransform>(rect);
  auto* focus = kit::Pill("Focus", view, 196, height - 84, {240, 64}, "My rank");
  list->focusButton = Ref<platform::Button>(focus);
  list->currentValueText = Ref<Text>(value);
}

GameObject* ListView(const std::string& name, GameObject* parent, float top, float height) {
  auto* view = GameObject::Create(name, parent);
  kit::TopLeft(view, 16, top, {640, height});
  auto* catcher = AddImage(view, "", {0, 0, 0, 0});
  catcher->raycastTarget = true;
  view->AddComponent<platform::RectMask2D>();
  view->SetActive(false);
  auto* content = GameObject::Create("Content", view);
  platform::RectTransform::Of(content);
  return view;
}

zelko::UIUserProgressorList* BuildList(GameObject* card, int32_t track, Text* value, float top, float height) {
  auto* view = ListView("RecycledList", card, top, height);
  auto* list = view->AddComponent<zelko::UIUserProgressorList>();
  list->content = Ref<platform::RectTransform>(platform::RectTransform::Of(view->transform().Find("Content")->gameObject()));
  list->parameters.defaultRowSize = kRowHeight;
  // The last rank can scroll clear of the focus button.
  list->parameters.paddingEnd = 84;
  auto* row = GameObject::Create("Row", view);
  platform::RectTransform::Of(row)->set_sizeDelta({640, kRowHeight});
  Stretch("Container", row);
  row->SetActive(false);
  list->parameters.rowTemplate = Ref<GameObject>(row);
  list->statProgress = Ref<zelko::UIStatProgress>(StepNode(view));
  list->stat = ::UserStatId{track};
  AddFill(list, view, value, height);
  return list;
}

zelko::UIUserProgressorScroller* BuildScroller(GameObject* card, int32_t track, Text* value, float top, float height) {
  auto* view = ListView("CellScroller", card, top, height);
  auto* scroller = view->AddComponent<zelko::UIUserProgressorScroller>();
  scroller->content = Ref<platform::RectTransform>(platform::RectTransform::Of(view->transform().Find("Content")->gameObject()));
  scroller->settings.defaultRowSize = kRowHeight;
  scroller->settings.paddingEnd = 84;
  auto* model = StepNode(view);
  model->gameObject()->SetActive(false);
  scroller->defaultPrefab = Ref<zelko::UIStatProgress>(model);
  scroller->stat = ::UserStatId{track};
  AddFill(scroller, view, value, height);
  return scroller;
}

// Switches between the two list kinds and redraws the shown one after a change of the player's data.
class RoadDemo : public platform::Component {
 public:
  Ref<zelko::UIUserProgressorList> list;
  Ref<zelko::UIUserProgressorScroller> scroller;
  Ref<platform::Button> listChip, scrollerChip, premium;

  void Show(bool useList) {
    if (auto* l = list.get()) l->gameObject()->SetActive(useList);
    if (auto* s = scroller.get()) s->gameObject()->SetActive(!useList);
    kit::MarkChosen(listChip.get(), useList);
    kit::MarkChosen(scrollerChip.get(), !useList);
  }
  void Refresh() {
    if (auto* l = list.get(); l && l->gameObject()->activeSelf()) l->Refresh();
    if (auto* s = scroller.get(); s && s->gameObject()->activeSelf()) s->Refresh();
  }
};

void BuildRoad(GameObject* content) {
  auto* card = kit::Card("Road", content, 298, 848, "Trophy road");
  const int32_t trophies = StatId("Trophies");
  const int32_t pass = StatId("TrophyPass");
  if (trophies == -1) return;
  auto* demo = card->AddComponent<RoadDemo>();
  const Ref<RoadDemo> self(demo);
  kit::Caption("TrophiesLabel", card, 420, 78, {130, 56}, "Trophies", 26, platform::TextAnchor::MiddleRight, kit::kMuted);
  auto* value = kit::Caption("Trophies", card, 558, 78, {100, 56}, "0", 34, platform::TextAnchor::MiddleLeft, kit::kGold);
  value->set_text(std::to_string(zelko::UserData::Stat(trophies).AsInt()));
  kit::Pill("AddTrophies", card, 28, 76, {180, 60}, "+60", [self, trophies] {
    zelko::UserData::AddStat(trophies, zelko::StatValue(60));
    if (RoadDemo* d = self.get()) d->Refresh();
  });
  demo->premium = Ref<platform::Button>(kit::Pill("Premium", card, 220, 76, {190, 60}, "Premium", [self, pass] {
    zelko::UserData::SetStat(pass, zelko::StatValue(1));
    if (RoadDemo* d = self.get()) {
      d->Refresh();
      if (auto* button = d->premium.get()) button->set_interactable(false);
    }
  }));
  if (zelko::UserData::Stat(pass).AsInt() == 1) demo->premium->set_interactable(false);
  demo->listChip = Ref<platform::Button>(kit::Pill("ListChip", card, 28, 150, {220, 56}, "Recycled list", [self] {
    if (RoadDemo* d = self.get()) d->Show(true);
  }, "w_chipOn"));
  demo->scrollerChip = Ref<platform::Button>(kit::Pill("ScrollerChip", card, 260, 150, {220, 56}, "Cell scroller", [self] {
    if (RoadDemo* d = self.get()) d->Show(false);
  }, "w_chipOn"));
  kit::Caption("FreeHeader", card, 16 + kBarColumn + 166, 214, {176, 36}, "Free", 26, platform::TextAnchor::MiddleCenter,
               kit::kMuted);
  kit::Caption("PremiumHeader", card, 16 + kBarColumn + 354, 214, {176, 36}, "Premium", 26,
               platform::TextAnchor::MiddleCenter, kit::kGold);
  constexpr float top = 256, height = 848 - 256 - 16;
  demo->list = Ref<zelko::UIUserProgressorList>(BuildList(card, trophies, value, top, height));
  demo->scroller = Ref<zelko::UIUserProgressorScroller>(BuildScroller(card, trophies, value, top, height));
  demo->Show(true);
}

const bool registered = ScreenList::Register("progress", "Stat progress", [](GameObject* body) {
  platform::RectTransform* content = kit::VerticalScroll(body, 1170);
  BuildLevel(content->gameObject());
  BuildRoad(content->gameObject());
});

}  // namespace
}  // namespace content
