// The named popups of the game: "ChangeName", "LeaderboardRankUp" and "Leaderboard".
#include "content/GameScene.h"
#include "content/SceneBuild.h"
#include "game/ChangeNamePopup.h"
#include "game/LeaderboardDialog.h"
#include "game/LeaderboardRankUpPopup.h"
#include "platform/ui/FlowPopup.h"

namespace content {
namespace {

platform::GameObject* PopupRoot(platform::GameObject* root, const std::string& title) {
  auto* rect = platform::RectTransform::Of(root);
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({1, 1});
  rect->set_sizeDelta({0, 0});
  auto* popup = root->AddComponent<platform::UIPopup>();
  popup->showAnimation.duration = 0.25f;
  popup->hideAnimation.duration = 0.25f;
  AddImage(root, "popupDim", {0, 0, 0, 0.6f});
  auto* panel = Rect("Panel", root, kCentre, {0, 0}, {640, 520});
  AddImage(panel, "popupPanel", {0.95f, 0.95f, 1, 1});
  AddText(Rect("Title", panel, kTop, {0, -50}, {600, 70}), title, 44, platform::TextAnchor::MiddleCenter,
          platform::Color::black());
  return panel;
}

}  // namespace

void RegisterGamePopups() {
  platform::UIPopupManager::RegisterTemplate(ChangeNamePopup::kName, [](platform::GameObject* root) {
    auto* panel = PopupRoot(root, "YOUR NAME");
    auto* field = Rect("InputField", panel, kCentre, {0, 30}, {520, 90});
    AddImage(field, "inputField");
    auto* popup = root->AddComponent<ChangeNamePopup>();
    popup->_InputField = platform::Ref<platform::Text>(
        AddText(Stretch("Text", field), "", 40, platform::TextAnchor::MiddleCenter, platform::Color::black()));
    popup->confirmButton = platform::Ref<platform::Button>(MakeButton("ConfirmButton", panel, kBottom, {0, 80}, {300, 100}, "OK"));
  });
  platform::UIPopupManager::RegisterTemplate(LeaderboardRankUpPopup::kName, [](platform::GameObject* root) {
    PopupRoot(root, "LEADERBOARD");
    root->AddComponent<LeaderboardRankUpPopup>();
  });
  platform::UIPopupManager::RegisterTemplate(LeaderboardDialog::kName, [](platform::GameObject* root) {
    auto* panel = PopupRoot(root, "LEADERBOARD");
    auto* dialog = root->AddComponent<LeaderboardDialog>();
    dialog->closeButton = platform::Ref<platform::Button>(MakeButton("CloseButton", panel, kBottom, {0, 80}, {300, 100}, "CLOSE"));
  });
}

}  // namespace content
