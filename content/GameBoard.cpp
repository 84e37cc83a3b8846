// The case boards of the game scene: 16 cases in a 4 x 4 grid and 24 in a 6 x 4 grid, the header over
// them, the choose-a-case banner and the holder of the personal case.
#include "content/GameScene.h"
#include "content/Looks.h"
#include "content/SceneBuild.h"
#include "game/AudioFx.h"
#include "game/Case.h"
#include "game/CaseManager.h"
#include "game/ChooseCaseScene.h"
#include "game/GameController.h"
#include "game/PlayerCaseContainer.h"
#include "game/Popup.h"
#include "platform/Animator.h"

namespace content {
namespace {

constexpr platform::Color kNumberColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};

// A case: its button and picture, the number plate with its clasp (first child and its child), the
// shadow (second child) and the number label (third child); beside it in the layout, the look of the
// case once opened.
Case* MakeCase(int number, platform::GameObject* parent, platform::Vector2 position, platform::Vector2 size,
               GameController& controller, CaseManager& board, AudioFx& audio) {
  auto* object = Rect("Case" + std::to_string(number), parent, kCentre, position, size);
  auto* image = AddImage(object, "case");
  auto* button = object->AddComponent<platform::Button>();
  button->targetGraphic = platform::Ref<platform::Graphic>(image);
  object->AddComponent<platform::Animator>();
  const platform::Vector2 plateSize{size.x * 0.58f, size.y * 0.44f};
  const float plateY = -size.y * 0.06f;
  auto* body = Rect("Body", object, kCentre, {0, plateY}, plateSize);
  AddImage(body, "casePlate")->raycastTarget = false;
  AddImage(Rect("Lid", body, kTop, {0, 4}, {size.x * 0.2f, size.y * 0.085f}), "caseLatch")->raycastTarget = false;
  AddImage(Rect("Shadow", object, kBottom, {0, -5}, {size.x, 12}), "caseShadow")->raycastTarget = false;
  AddText(Rect("Number", object, kCentre, {0, plateY - 1}, plateSize), "", static_cast<int>(size.y * 0.34f),
          platform::TextAnchor::MiddleCenter, kNumberColor);
  auto* c = object->AddComponent<Case>();
  c->gameController = platform::Ref<GameController>(&controller);
  c->caseManager = platform::Ref<CaseManager>(&board);
  c->audioFx = platform::Ref<AudioFx>(&audio);

  // Opened, it stays in its place: the case open and dimmed, with the value it held.
  auto* opened = Rect("Opened" + std::to_string(number), parent, kCentre, position, size);
  AddImage(opened, "caseOpened", {0.62f, 0.62f, 0.68f, 1})->raycastTarget = false;
  auto* value = AddText(Rect("Value", opened, kBottom, {0, size.y * 0.32f}, {size.x * 0.96f, size.y * 0.4f}), "",
                        static_cast<int>(size.y * (size.x > 120 ? 0.25f : 0.21f)), platform::TextAnchor::MiddleCenter,
                        {0.16f, 0.14f, 0.1f, 1});
  value->supportRichText = false;
  opened->SetActive(false);
  auto* look = object->AddComponent<OpenedCaseLook>();
  look->opened = platform::Ref<platform::GameObject>(opened);
  look->value = platform::Ref<platform::Text>(value);
  // The opened look lies under the cases, which are drawn after it.
  opened->transform().SetAsFirstSibling();
  return c;
}

void MakeLayout(platform::GameObject* layout, int columns, int count, platform::Vector2 cell, platform::Vector2 size,
                float top, std::vector<platform::Ref<platform::RectTransform>>& out, GameController& controller,
                CaseManager& board, AudioFx& audio) {
  const float left = -cell.x * (columns - 1) / 2.0f;
  for (int i = 0; i < count; ++i) {
    const platform::Vector2 position{left + cell.x * static_cast<float>(i % columns),
                                     top - cell.y * static_cast<float>(i / columns)};
    Case* c = MakeCase(i + 1, layout, position, size, controller, board, audio);
    out.emplace_back(platform::RectTransform::Of(c->gameObject()));
  }
}

}  // namespace

void BuildBoard(platform::GameObject* canvas, GameController& controller, CaseManager& board, AudioFx& audio) {
  platform::GameObject* boardObject = board.gameObject();
  board.gameController = platform::Ref<GameController>(&controller);
  board.audioFx = platform::Ref<AudioFx>(&audio);

  auto* cases16 = Stretch("Cases16", boardObject);
  MakeLayout(cases16, 4, 16, {165, 150}, {140, 120}, 230, board.casePos, controller, board, audio);
  auto* cases24 = Stretch("Cases24", boardObject);
  MakeLayout(cases24, 6, 24, {115, 150}, {100, 110}, 230, board.case24Pos, controller, board, audio);
  cases24->SetActive(false);
  board.cases16Obj = platform::Ref<platform::GameObject>(cases16);
  board.cases24Obj = platform::Ref<platform::GameObject>(cases24);

  // Between the header and the top row of cases, inside the screen's width.
  auto* banner = Rect("ChooseCasePopup", boardObject, kCentre, {0, 345}, {560, 84});
  AddImage(banner, "banner");
  banner->AddComponent<platform::Animator>();
  AddText(Stretch("Label", banner), "CHOOSE YOUR CASE", 38);
  board.popup = platform::Ref<Popup>(banner->AddComponent<Popup>());
  banner->SetActive(false);

  // The header over the board.
  auto* header = Rect("ChooseCaseScene", canvas, kTop, {0, -190}, {700, 70});
  auto* choose = header->AddComponent<ChooseCaseScene>();
  auto* follow = Label("FollowCaseTitle", header, kCentre, {0, 0}, {700, 70}, "FOLLOW THE CASE", 40);
  follow->gameObject()->SetActive(false);
  auto* select = Label("SelectCaseTitle", header, kCentre, {0, 0}, {700, 70}, "SELECT A CASE", 40);
  choose->followCaseTitle = platform::Ref<platform::GameObject>(follow->gameObject());
  choose->selectCaseTitle = platform::Ref<platform::GameObject>(select->gameObject());
  choose->popUp = platform::Ref<platform::GameObject>(banner);
  header->SetActive(false);
  controller.chooseCaseScene = platform::Ref<ChooseCaseScene>(choose);

  // The holder of the personal case, under the board.
  auto* holderObject = Rect("PlayerCaseContainer", canvas, kBottom, {0, 200}, {240, 220});
  AddImage(holderObject, "holder", {1, 1, 1, 0.6f});
  auto* holder = holderObject->AddComponent<PlayerCaseContainer>();
  auto* first = Label("FirstType", holderObject, kTop, {0, -20}, {240, 40}, "YOUR CASE", 28);
  // "YOUR CASE 7": the words and the number side by side, centred together.
  auto* second = Rect("SecondType", holderObject, kTop, {0, -20}, {240, 40});
  AddText(Rect("Words", second, kCentre, {-28, 0}, {170, 40}), "YOUR CASE", 28, platform::TextAnchor::MiddleRight);
  auto* number = AddText(Rect("CaseNumber", second, kCentre, {86, 0}, {60, 40}), "", 28, platform::TextAnchor::MiddleLeft,
                         {1, 0.86f, 0.35f, 1});
  second->SetActive(false);
  auto* target = Rect("TargetCase", holderObject, kCentre, {0, -20}, {140, 120});
  auto* targetPersonal = Rect("TargetPersonalCase", target, kCentre, {0, 0}, {140, 120});
  holder->firstType = platform::Ref<platform::GameObject>(first->gameObject());
  holder->secondType = platform::Ref<platform::GameObject>(second);
  holder->caseNumberTxt = platform::Ref<platform::Text>(number);
  holder->targetCase = platform::Ref<platform::GameObject>(target);
  holderObject->SetActive(false);
  board.targetPersonalCase = platform::Ref<platform::RectTransform>(platform::RectTransform::Of(targetPersonal));
  controller.playerCaseContainer = platform::Ref<PlayerCaseContainer>(holder);

  auto* personalText = Label("PersonalCaseTxt", boardObject, kBottom, {0, 330}, {600, 40}, "Choose your own case", 28);
  controller.PersonalCaseTxt = platform::Ref<platform::GameObject>(personalText->gameObject());
  controller.targetPersonalCaseOpenPos =
      platform::Ref<platform::RectTransform>(platform::RectTransform::Of(Rect("PersonalCaseOpenPos", canvas, kCentre,
                                                                               {0, -150}, {140, 120})));
  controller.caseManager = platform::Ref<CaseManager>(&board);
}

}  // namespace content
