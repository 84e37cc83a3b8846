// The named popups of the game: "ChangeName", "LeaderboardRankUp", "Leaderboard", "LoadingBuy" and the
// local store's "StoreConfirm".
#include <memory>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/SceneBuild.h"
#include "game/ChangeNamePopup.h"
#include "game/GameUIManager.h"
#include "game/LeaderboardDialog.h"
#include "game/LeaderboardItemRecord.h"
#include "game/LeaderboardListStatus.h"
#include "game/LeaderboardRankUpPopup.h"
#include "game/ShopIAPHandle.h"
#include "game/StoreConfirmPopup.h"
#include "game/MyLeaderboardItemRecord.h"
#include "game/NumberImageControl.h"
#include "game/PlayerName.h"
#include "game/RankUpTitleAnim.h"
#include "platform/SpriteSheet.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TweenSet.h"
#include "ui/leaderboard/RankUpAnimController.h"
#include "ui/leaderboard/UILeaderboardRankUpList.h"
#include "ui/leaderboard/UITopLeaderboardList.h"

namespace content {
namespace {

// One slot of a list is a row plus its gap, 90 + 6 = 96. The rank-up list below writes that 96 out
// as a number, so it has to change together with these two values.
constexpr float kRowHeight = 90;
constexpr float kRowSpacing = 6;
constexpr float kRowWidth = 560;

// Turns the bare root into a modal popup and returns the panel inside it. Callers hang what the
// player sees on the returned panel and put the popup's own behaviour component on the root,
// beside the UIPopup added here. The dim image sits on the root itself, so the panel, being a
// child, is drawn over it.
platform::GameObject* PopupRoot(platform::GameObject* root, const std::string& title,
                                platform::Vector2 size = {640, 520}) {
  auto* rect = platform::RectTransform::Of(root);
  // With the anchors in opposite corners the size is measured against the parent's, so zero means
  // exactly as large as the parent. That is what lets the dim image cover the whole area behind
  // the panel.
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({1, 1});
  rect->set_sizeDelta({0, 0});
  auto* popup = root->AddComponent<platform::UIPopup>();
  popup->showAnimation.duration = 0.25f;
  popup->hideAnimation.duration = 0.25f;
  AddImage(root, "popupDim", {0, 0, 0, 0.6f});
  auto* panel = Rect("Panel", root, kCentre, {0, 0}, size);
  AddImage(panel, "popupPanel", {0.95f, 0.95f, 1, 1});
  AddText(Rect("Title", panel, kTop, {0, -50}, {600, 70}), title, 44, platform::TextAnchor::MiddleCenter,
          platform::Color::black());
  return panel;
}

// The sprites of one kind in the rank sheet, in sheet order.
std::vector<std::shared_ptr<platform::Sprite>> RankSprites(const std::string& prefix, bool digits = false) {
  // Nothing sorts the result: a sprite's index is its place among the matches in the sheet. If
  // nothing matches, the list is empty.
  std::vector<std::shared_ptr<platform::Sprite>> out;
  for (auto& sprite : platform::SpriteSheet::LoadAll("UI/leaderboardRank")) {
    const std::string& n = sprite->name();
    const bool isDigit = n.size() == 1 && n[0] >= '0' && n[0] <= '9';
    // In digit mode the prefix is ignored and only names of exactly one character from 0 to 9
    // pass. Otherwise rfind from position 0 can match only at the start of the name, which makes
    // it a "begins with" test: "rankBadge" takes "rankBadge1" and leaves "7" out. A prefix also
    // takes longer names that begin with it.
    if (digits ? isDigit : (!isDigit && n.rfind(prefix, 0) == 0)) out.push_back(sprite);
  }
  return out;
}

// The rank written in digit sprites, centred on the left of a row.
NumberImageControl* RankDigits(platform::GameObject* row) {
  auto* holder = Rect("NumberRank", row, {0, 0.5f}, {50, 0}, {90, 50});
  auto* digits = holder->AddComponent<NumberImageControl>();
  auto* layout = holder->AddComponent<platform::HorizontalLayoutGroup>();
  layout->childAlignment = platform::TextAnchor::MiddleCenter;
  // The layout may place the digits but not resize or spread them, so each keeps the 28 x 40 of
  // the template and the number stays together in the middle. Three digits take 84 of the holder's
  // 90.
  layout->childControlWidth = false;
  layout->childControlHeight = false;
  layout->childForceExpandWidth = false;
  auto* digitTemplate = Rect("Digit", holder, kCentre, {0, 0}, {28, 40});
  digits->numberTemplate = platform::Ref<platform::Image>(AddImage(digitTemplate, "0"));
  // The template lies in the same holder the layout arranges. Left active, it would show as a
  // stray 0 and take a digit's place.
  digitTemplate->SetActive(false);
  digits->numberTrans = platform::Ref<platform::GameObject>(holder);
  digits->numberSprites = RankSprites("", true);
  return digits;
}

// A board row: background, rank (badge or digits), name and money.
template <class Row>
Row* BuildRow(platform::GameObject* row, bool withBackgrounds) {
  // Fills an existing row object and returns its view, for list rows and for the player's own row
  // alike. The type of the view is the caller's choice; it must have the fields set here, apart
  // from the optional lsBG.
  auto* background = AddImage(row, "rankRow");
  row->AddComponent<platform::CanvasGroup>();
  auto* view = row->AddComponent<Row>();
  view->numberRank = platform::Ref<NumberImageControl>(RankDigits(row));
  // The badge has the same anchor and offset as the digits, 50 in from the left edge, because the
  // two stand for the same rank and share one place.
  auto* badge = Rect("TopRank", row, {0, 0.5f}, {50, 0}, {56, 56});
  view->numberTopRankImg = platform::Ref<platform::Image>(AddImage(badge, "rankBadge1"));
  view->recordBG = platform::Ref<platform::Image>(background);
  view->lsRankTopImg = RankSprites("rankBadge");
  // The test is made at compile time, so a row type without an lsBG field still builds. Callers
  // pass false for the player's own row, which gets a look of its own from them, and its lsBG is
  // then left as it was.
  if constexpr (requires { view->lsBG; })
    if (withBackgrounds) view->lsBG = RankSprites("rankRow");
  view->nameText = platform::Ref<platform::Text>(
      AddText(Rect("Name", row, {0.5f, 0.5f}, {-20, 0}, {260, 60}), "", 30, platform::TextAnchor::MiddleLeft,
              platform::Color::black()));
  view->scoreText = platform::Ref<platform::Text>(
      AddText(Rect("Score", row, {1, 0.5f}, {-110, 0}, {200, 60}), "", 30, platform::TextAnchor::MiddleRight,
              platform::Color::black()));
  return view;
}

// A virtualised list on `object`: its content and an inactive row template under it.
template <class List>
List* BuildList(platform::GameObject* object) {
  AddImage(object, "", {1, 1, 1, 0});  // catches the drags
  auto* list = object->AddComponent<List>();
  auto* content = Rect("Content", object, kTop, {0, 0}, {0, 0});
  list->content = platform::Ref<platform::RectTransform>(platform::RectTransform::Of(content));
  // The template hangs beside the content, not in it, so it is not one of the rows that scroll.
  // Its height and the defaultRowSize below come from the same constant and must stay equal, or
  // rows would not fit the slots laid out for them.
  auto* rowTemplate = Rect("RowTemplate", object, kTop, {0, 0}, {kRowWidth, kRowHeight});
  BuildRow<LeaderboardItemRecord>(rowTemplate, true);
  rowTemplate->SetActive(false);
  list->parameters.rowTemplate = platform::Ref<platform::GameObject>(rowTemplate);
  list->parameters.defaultRowSize = kRowHeight;
  list->parameters.spacing = kRowSpacing;
  // Dragged past either end, the list follows the finger and springs back.
  list->movementType = platform::ScrollRect::MovementType::Elastic;
  return list;
}

// Builds the panel from the top down: the list, the player's own row, the status cover over the
// list, then the close button. The list and the own row are set to the same board and time span,
// so that the rank in the row belongs to the list above it.
void BuildLeaderboardDialog(platform::GameObject* root) {
  // Seven rows fill the list exactly; the player's own row is pinned below it, never over it.
  constexpr float kListHeight = 7 * kRowHeight + 6 * kRowSpacing;
  auto* panel = PopupRoot(root, "LEADERBOARD", {640, 1060});
  // The offset is to the middle of the list, hence the half height. The list is 7 * 90 + 6 * 6 =
  // 666 high, so it runs from 100 to 766 below the panel's top, which leaves 294 of the panel's
  // 1060 under it.
  auto* board = Rect("TopBoard", panel, kTop, {0, -100 - kListHeight / 2}, {kRowWidth, kListHeight});
  auto* top = BuildList<zelko::UITopLeaderboardList>(board);
  top->leaderboardId = GameUIManager::leaderboardID;
  top->timeSpan = zelko::LeaderboardTimespan::AllTime;
  // Centred 210 above the bottom edge, the row covers 165 to 255. That keeps it clear of the list,
  // which ends at 294, and of the close button, which reaches up to 130.
  auto* mine = Rect("MyRow", panel, kBottom, {0, 210}, {kRowWidth, kRowHeight});
  auto* own = BuildRow<MyLeaderboardItemRecord>(mine, false);
  own->recordBG->set_sprite("rankRowOwn");
  own->leaderboardId = GameUIManager::leaderboardID;
  own->timeSpan = zelko::LeaderboardTimespan::AllTime;

  // Over the list while it has no rows: loading, cannot be reached (try again), nobody yet.
  auto* statusObject = Rect("Status", panel, kTop, {0, -100 - kListHeight / 2}, {kRowWidth, kListHeight});
  // The cover has the same rectangle as the list and is created after it, so it is drawn on top.
  // It gets both the list and the own row, and starts with the loading text already in place.
  auto* status = statusObject->AddComponent<LeaderboardListStatus>();
  status->list = platform::Ref<zelko::UITopLeaderboardList>(top);
  status->ownRow = platform::Ref<zelko::UIMyLeaderboardRecord>(own);
  status->panel = platform::Ref<platform::GameObject>(statusObject);
  status->message = platform::Ref<platform::Text>(AddText(Rect("Message", statusObject, kCentre, {0, 60}, {520, 160}),
                                                          LeaderboardListStatus::kLoading, 34,
                                                          platform::TextAnchor::MiddleCenter, {0.2f, 0.2f, 0.28f, 1}));
  status->retryButton = platform::Ref<platform::Button>(
      MakeButton("RetryButton", statusObject, kCentre, {0, -90}, {300, 100}, "TRY AGAIN"));

  auto* dialog = root->AddComponent<LeaderboardDialog>();
  dialog->closeButton =
      platform::Ref<platform::Button>(MakeButton("CloseButton", panel, kBottom, {0, 80}, {300, 100}, "CLOSE"));
}

// Adds one punch tween per id, all with the same strength and length, and lets only the last one
// raise the event. The order of the ids therefore matters: the one whose end should be reported
// goes last.
platform::TweenSet* PunchTweens(platform::GameObject* object, const std::vector<std::string>& ids,
                                const std::string& lastEvent) {
  auto* set = object->AddComponent<platform::TweenSet>();
  for (const auto& id : ids) {
    platform::AuthoredTween t;
    t.id = id;
    t.kind = platform::AuthoredTween::Kind::PunchScale;
    // A punch takes an offset, not a final scale: the object swells by about 15 percent in x and y
    // and settles back to its starting size.
    t.endValue = platform::Vector3(0.15f, 0.15f, 0);
    t.duration = 0.4f;
    set->tweens.push_back(t);
  }
  // This needs at least one id, since back() on an empty vector is undefined.
  set->tweens.back().completeEvent = lastEvent;
  return set;
}

// Calls a method of the target when the tween set raises the named event. The target is stored as
// a plain Component, so the function has to cast it back to the type that was passed in; the
// compiler does not check that the two agree. As call is a bare function pointer, a lambda given
// here cannot capture anything and must reach its object through the argument.
template <class Target>
void BindEvent(platform::GameObject* object, platform::TweenSet* set, const std::string& event, Target* target,
               void (*call)(platform::Component&)) {
  auto* binding = object->AddComponent<platform::TweenEventBinding>();
  binding->source = platform::Ref<platform::TweenSet>(set);
  binding->eventName = event;
  binding->target = platform::Ref<platform::Component>(target);
  binding->call = call;
}

// Builds the rank-up popup in the order its parts refer to each other: the title with its tween,
// the controller, the list it drives, the player's row over that list, and last the popup
// component that receives them. Two tween events lead back into code: the end of the title's punch
// goes to the title's animation, and the end of the row's last punch goes to the controller.
void BuildRankUpPopup(platform::GameObject* root) {
  auto* panel = PopupRoot(root, "LEADERBOARD", {640, 760});
  auto* loading = Rect("LoadingPanel", panel, kCentre, {0, 0}, {560, 120});
  AddText(loading, "Loading...", 36, platform::TextAnchor::MiddleCenter, platform::Color::black());

  auto* title = Rect("TitleImg", panel, kTop, {0, -130}, {520, 90});
  AddText(title, "RANK UP!", 48, platform::TextAnchor::MiddleCenter, {0.85f, 0.55f, 0.05f, 1});
  auto* titleAnim = title->AddComponent<RankUpTitleAnim>();
  auto* titleTweens = title->AddComponent<platform::TweenSet>();
  platform::AuthoredTween show;
  show.id = "show";
  show.kind = platform::AuthoredTween::Kind::PunchScale;
  show.endValue = platform::Vector3(0.3f, 0.3f, 0);
  show.duration = 0.6f;
  // The title's punch starts by itself, unlike the row's tweens, which are given ids from the
  // controller. Its "end" event must match the name bound just below.
  show.autoPlay = true;
  show.completeEvent = "end";
  titleTweens->tweens.push_back(show);
  BindEvent(title, titleTweens, "end", titleAnim,
            [](platform::Component& c) { static_cast<RankUpTitleAnim&>(c).OnEndAnim(); });

  auto* controllerObject = Rect("RankUpAnimation", panel, kTop, {0, -200}, {kRowWidth, 400});
  auto* controllerRect = platform::RectTransform::Of(controllerObject);
  // With the pivot on the top edge, the position written next is that of the edge and not of the
  // middle. The area then hangs from 200 to 600 below the panel's top and stays above the button,
  // whose top is at 630.
  controllerRect->set_pivot({0.5f, 1});
  controllerRect->set_anchoredPosition({0, -200});
  auto* controller = controllerObject->AddComponent<zelko::RankUpAnimController>();
  controller->leaderboardId = GameUIManager::leaderboardID;
  controller->timeSpan = zelko::LeaderboardTimespan::AllTime;
  controller->manualPlay = true;

  // Four rows and the three gaps between them: 4 * 96 - 6 = 378, the last row having no gap after
  // it.
  auto* listObject = Rect("UILeaderboardRankUpList", controllerObject, kTop, {0, 0}, {kRowWidth, 4 * 96 - 6});
  auto* listRect = platform::RectTransform::Of(listObject);
  listRect->set_pivot({0.5f, 1});
  listRect->set_anchoredPosition({0, 0});
  auto* list = BuildList<zelko::UILeaderboardRankUpList>(listObject);
  // Copied from the controller, so the list cannot show another board or time span than the one
  // being animated. The controller's values must be set before this point.
  list->leaderboardId = controller->leaderboardId;
  list->timeSpan = controller->timeSpan;
  controller->rankUpList = platform::Ref<zelko::UILeaderboardRankUpList>(list);

  // The own row, over the list, at its lowest slot when at (0, 0).
  auto* mine = platform::GameObject::Create("MyScore", listObject);
  // Anchored and pivoted on the bottom edge, the row covers the fourth slot at (0, 0). Each 96
  // upwards is one slot, so the top slot is at 288, which is 378 - 90. Its parent is the list
  // object and not the scrolled content, so scrolling does not carry it along, and as the later
  // child it is drawn over the rows.
  auto* mineRect = platform::RectTransform::Of(mine);
  mineRect->set_anchorMin({0, 0});
  mineRect->set_anchorMax({1, 0});
  mineRect->set_pivot({0.5f, 0});
  mineRect->set_sizeDelta({0, kRowHeight});
  auto* own = BuildRow<LeaderboardItemRecord>(mine, false);
  // The own row keeps the common row picture and is told apart by a yellow tint.
  own->recordBG->set_color({1, 0.95f, 0.6f, 1});
  controller->myScore = platform::Ref<zelko::UILeaderboardRecord>(own);
  // The ids are the controller's own keys, so the tweens can be found under the names it uses. The
  // end key comes last and alone raises "ended"; in the other order the controller would be
  // notified after the start punch.
  auto* ownTweens = PunchTweens(mine, {controller->animationStartKey, controller->animationEndKey}, "ended");
  controller->myScoreAnimation = platform::Ref<platform::TweenSet>(ownTweens);
  BindEvent(mine, ownTweens, "ended", controller,
            [](platform::Component& c) { static_cast<zelko::RankUpAnimController&>(c).NotifyOnEnded(); });

  auto* popup = root->AddComponent<LeaderboardRankUpPopup>();
  popup->animController = platform::Ref<zelko::RankUpAnimController>(controller);
  popup->titleAnim = platform::Ref<RankUpTitleAnim>(titleAnim);
  popup->loadingPanel = platform::Ref<platform::GameObject>(loading);
  popup->titleImg = platform::Ref<platform::GameObject>(title);
  popup->continueButton =
      platform::Ref<platform::Button>(MakeButton("ContinueButton", panel, kBottom, {0, 80}, {300, 100}, "CONTINUE"));
}

}  // namespace

// Ties each popup's name to the function that fills its root object. The names come from the popup
// classes, so the code that opens a popup and this registration share one constant. A popup can be
// found by name only after this has run.
void RegisterGamePopups() {
  platform::UIPopupManager::RegisterTemplate(ChangeNamePopup::kName, [](platform::GameObject* root) {
    auto* panel = PopupRoot(root, "YOUR NAME");
    AddText(Rect("Hint", panel, kCentre, {0, 110}, {560, 50}), "The name the leaderboard shows for you", 28,
            platform::TextAnchor::MiddleCenter, {0.25f, 0.25f, 0.3f, 1});
    auto* fieldObject = Rect("InputField", panel, kCentre, {0, 20}, {520, 90});
    auto* frame = AddImage(fieldObject, "inputField");
    auto* field = fieldObject->AddComponent<platform::InputField>();
    field->targetGraphic = platform::Ref<platform::Graphic>(frame);
    // Taken from the player name's own limit, so the field does not accept more characters than a
    // name may have.
    field->characterLimit = static_cast<int>(PlayerName::kMaxLength);
    auto* shown = AddText(Stretch("Text", fieldObject), "", 40, platform::TextAnchor::MiddleCenter,
                          platform::Color::black());
    // Typed text is shown as it is; with rich text on, a name containing something like <b> would
    // be read as formatting.
    shown->supportRichText = false;
    // The text lies over the frame and would otherwise take the clicks meant for the input field.
    // The placeholder is switched off for the same reason.
    shown->raycastTarget = false;
    field->textComponent = platform::Ref<platform::Text>(shown);
    auto* hint = AddText(Stretch("Placeholder", fieldObject), "Type your name", 36, platform::TextAnchor::MiddleCenter,
                         {0.5f, 0.5f, 0.55f, 1});
    hint->raycastTarget = false;
    field->placeholder = platform::Ref<platform::GameObject>(hint->gameObject());
    AddText(Rect("Keys", panel, kCentre, {0, -60}, {560, 44}), "Enter or OK to confirm", 26,
            platform::TextAnchor::MiddleCenter, {0.35f, 0.35f, 0.4f, 1});
    auto* popup = root->AddComponent<ChangeNamePopup>();
    popup->_InputField = platform::Ref<platform::InputField>(field);
    popup->confirmButton = platform::Ref<platform::Button>(MakeButton("ConfirmButton", panel, kBottom, {0, 80}, {300, 100}, "OK"));
  });
  platform::UIPopupManager::RegisterTemplate(LeaderboardRankUpPopup::kName, BuildRankUpPopup);
  platform::UIPopupManager::RegisterTemplate(LeaderboardDialog::kName, BuildLeaderboardDialog);
  platform::UIPopupManager::RegisterTemplate(LoadingBuyPopup::kName, [](platform::GameObject* root) {
    // Only the title and the dimmed background are needed, so the returned panel is not used.
    // Nothing built here lets the player dismiss the popup; closing it is left to code.
    PopupRoot(root, "PLEASE WAIT...", {520, 240});
    root->AddComponent<LoadingBuyPopup>();
  });
  platform::UIPopupManager::RegisterTemplate(StoreConfirmPopup::kName, [](platform::GameObject* root) {
    auto* panel = PopupRoot(root, "CONFIRM PURCHASE", {600, 480});
    auto* popup = root->AddComponent<StoreConfirmPopup>();
    // The title and the price start empty because they differ with each product; the popup
    // component holds both labels so that they can be filled in.
    popup->titleText = platform::Ref<platform::Text>(AddText(Rect("ProductTitle", panel, kCentre, {0, 60}, {540, 70}),
                                                             "", 38, platform::TextAnchor::MiddleCenter,
                                                             platform::Color::black()));
    popup->priceText = platform::Ref<platform::Text>(AddText(Rect("Price", panel, kCentre, {0, -20}, {540, 60}), "",
                                                             36, platform::TextAnchor::MiddleCenter,
                                                             platform::Color::black()));
    // The buttons are 240 wide and centred 135 to either side of the middle, which leaves a gap of
    // 30 between them and 45 to each edge of the 600 wide panel.
    popup->buyButton = platform::Ref<platform::Button>(
        MakeButton("BuyButton", panel, kBottom, {-135, 80}, {240, 100}, "BUY", {}, "buttonDeal"));
    popup->cancelButton = platform::Ref<platform::Button>(
        MakeButton("CancelButton", panel, kBottom, {135, 80}, {240, 100}, "CANCEL", {}, "buttonNoDeal"));
  });
}

}  // namespace content
