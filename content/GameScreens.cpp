// The screens of the game scene around the board: the status bar, the in-game buttons, the presenter,
// the money board screen with the six boards, the banker, the title card, the winning popup, the
// settings panel, the native-ad slots and the loading cover.
#include "content/GameScene.h"
#include "content/Looks.h"
#include "content/SceneBuild.h"
#include "game/AdsManager.h"
#include "game/AudioFx.h"
#include "game/BankOfferScene.h"
#include "game/CaseManager.h"
#include "game/DealTimer.h"
#include "game/GameController.h"
#include "game/Girl.h"
#include "game/LoadingFadeControl.h"
#include "game/MoneyBar.h"
#include "game/MoneyBarScene.h"
#include "game/Popup.h"
#include "game/RoundLoadingScreen.h"
#include "game/ScoreTextRender.h"
#include "game/SettingPopup.h"
#include "game/TextTickCount.h"
#include "game/WinningPopupScene.h"
#include "monetization/ads/UINativeAds.h"
#include "platform/Animator.h"
#include "platform/ui/VertexGradient.h"

namespace content {
namespace {

using platform::Ref;

// Black at three quarters opacity, shared by the title card and the winning popup. The settings
// panel has its own, slightly lighter dim of 0.7.
constexpr platform::Color kDim{0, 0, 0, 0.75f};

// Deduces the component type from the pointer, so the wiring below can fill a typed reference
// without naming the type again.
template <class T>
Ref<T> RefOf(T* component) {
  return Ref<T>(component);
}

// Needs the presenter to exist already: the pictures for the count of cases are stored on the Girl
// component, not on the controller. The bar is built hidden and handed to the controller as a
// whole, together with the three labels whose text changes.
void BuildStatusBar(platform::GameObject* canvas, GameController& controller, Girl& girl) {
  auto* bar = Rect("StatusBar", canvas, kTop, {0, -70}, {720, 140});
  AddImage(bar, "statusBar", {0.1f, 0.1f, 0.2f, 0.9f});
  controller.txRound = RefOf(Label("Round", bar, kCentre, {-200, 25}, {260, 50}, "START", 34));
  controller.txCaseOpen = RefOf(Label("CaseOpen", bar, kCentre, {60, 25}, {260, 50}, "CHOOSE A CASE", 30));
  // The count of cases still to open: the plural and the singular picture.
  auto* plural = Rect("CasesSelectCount", bar, kCentre, {270, 25}, {120, 50});
  // Both count pictures share one place and start hidden by themselves, so showing the bar does
  // not bring up either of them.
  girl.casesSelectCountImg = RefOf(AddImage(plural, "cases"));
  plural->SetActive(false);
  auto* singular = Rect("CaseSelectCount", bar, kCentre, {270, 25}, {120, 50});
  girl.caseSelectCountImg = RefOf(AddImage(singular, "case"));
  singular->SetActive(false);
  auto* status = Label("Status", bar, kCentre, {0, -35}, {700, 50}, "Pick up your case", 28);
  controller.txChooseCaseStatus = RefOf(status);
  bar->SetActive(false);
  controller.statusBar = Ref<platform::GameObject>(bar);

  // A child of the canvas and not of the bar, so it stays visible when the bar is hidden. It is
  // also the one piece built here that starts shown.
  auto* sponsor = Label("SponsorText", canvas, kBottom, {0, 30}, {700, 40}, "Presented by Corvanti Games", 22);
  controller.sponsorText = Ref<platform::GameObject>(sponsor->gameObject());
}

// Builds the presenter's scene and hands the Girl component back through `out`, because the status
// bar, built next, has to store its count pictures on it. The scene ends up hidden, with the
// controller holding both the scene object and the component.
void BuildPresenter(platform::GameObject* canvas, GameController& controller, Girl*& out) {
  auto* scene = Stretch("OpenCaseScene", canvas);
  AddImage(scene, "spotlight", {0.03f, 0.02f, 0.08f, 0.9f});
  auto* presenter = Rect("Girl", scene, kCentre, {0, 40}, {480, 720});
  AddImage(presenter, "girl1")->preserveAspect = true;
  // CaseInHandLook looks for an Animator on the direct parent of the hand and listens there for
  // "ShowCase" and "OpenCase". Without this one, or with another object between presenter and
  // hand, a new case would not come closed.
  presenter->AddComponent<platform::Animator>();
  auto* girl = presenter->AddComponent<Girl>();
  // The case in her hands: closed with its number plate, open with the money.
  auto* hand = Rect("CaseInHand", presenter, kCentre, {0, -170}, {270, 210});
  AddImage(hand, "case")->preserveAspect = true;
  // This Animator serves two users: Girl holds it as caseInHand, and CaseInHandLook on the same
  // object listens to it for "OpenCase" and "CloseCase" to swap the picture and the plate.
  girl->caseInHand = RefOf(hand->AddComponent<platform::Animator>());
  auto* plate = Rect("Plate", hand, kCentre, {0, -12}, {150, 90});
  AddImage(plate, "casePlate");
  girl->secondNumber = RefOf(AddImage(Rect("SecondNumber", plate, kCentre, {-17, 0}, {30, 44}), "1"));
  girl->firstNumber = RefOf(AddImage(Rect("FirstNumber", plate, kCentre, {0, 0}, {30, 44}), "0"));
  girl->caseNumberImg = RefOf(AddImage(Rect("CaseNumberImg", presenter, kTop, {0, -30}, {200, 60}), "1"));
  // The money text belongs to the presenter, not to the hand, so hiding the number plate or
  // changing the case's picture does not touch it. CaseInHandLook turns it on when the hand's
  // animator fires "OpenCase" and off when the presenter's fires "ShowCase" or "OpenCase".
  auto* money = Rect("MoneyText", presenter, kBottom, {0, 40}, {560, 100});
  girl->moneyText = RefOf(AddText(money, "", 68));
  money->AddComponent<platform::VertexGradient>()->set_enabled(false);
  money->SetActive(false);
  // Added after both animators, since its Awake looks them up once and connects to what it finds.
  // The plate and the money may be set afterwards, because they are read when a trigger arrives
  // and not in Awake.
  auto* look = hand->AddComponent<CaseInHandLook>();
  look->plate = platform::Ref<platform::GameObject>(plate);
  look->money = platform::Ref<platform::GameObject>(money);
  girl->gameController = Ref<GameController>(&controller);
  scene->SetActive(false);
  controller.openCaseScene = Ref<platform::GameObject>(scene);
  controller.girl = RefOf(girl);
  out = girl;
}

// One board of money values in two columns, low values on the left in blue, high values on the right in
// gold, as the table lists them. A struck row stays in its place, grey and crossed out.
MoneyBar* BuildMoneyBar(const std::string& name, platform::GameObject* parent, const std::vector<std::string>& values,
                        AudioFx& audio) {
  // Rounded up, so an odd list puts its extra row on the left: 16 values give 8 rows per column,
  // 24 give 12, and 15 give 8 on the left and 7 on the right. An empty list gives 0, but then the
  // loop that divides by it does not run.
  const int perColumn = static_cast<int>((values.size() + 1) / 2);
  // Longer columns get lower rows to stay on the screen: 8 rows of 92 make 736 units, 12 rows of
  // 74 make 888. The font size below switches at the same limit.
  const float rowHeight = perColumn > 8 ? 74 : 92;
  auto* object = Rect(name, parent, kCentre, {0, -10}, {680, rowHeight * static_cast<float>(perColumn)});
  auto* bar = object->AddComponent<MoneyBar>();
  bar->audioFx = Ref<AudioFx>(&audio);
  // Centre of the first row, chosen so that the column is centred on the board. With 8 rows of 92
  // it is 7 * 92 / 2 = 322, and the last row lands at 322 - 644 = -322.
  const float top = rowHeight * static_cast<float>(perColumn - 1) / 2.0f;
  const int fontSize = perColumn > 8 ? 30 : 34;
  for (size_t i = 0; i < values.size(); ++i) {
    // Fills the left column from top to bottom, then the right: with 8 per column, index 7 is
    // column 0, row 7, and index 8 is column 1, row 0. Colour follows the position and not the
    // amount, so the list must run from low to high for blue to mean low.
    const int column = static_cast<int>(i) / perColumn;
    const int row = static_cast<int>(i) % perColumn;
    const bool low = column == 0;
    // Row names count from 1. At 170 units either side of the centre, rows 326 wide leave a gap of
    // 14 between the columns, and the 10 taken off the height separates the rows.
    auto* rowObject = Rect("Row" + std::to_string(i + 1), object, kCentre,
                           {low ? -170.0f : 170.0f, top - rowHeight * static_cast<float>(row)}, {326, rowHeight - 10});
    AddImage(rowObject, low ? "moneyRowLow" : "moneyRowHigh");
    // Has to be there before MoneyRowLook is added: its Awake gives up when it finds no Animator,
    // and the "Tint" trigger would then never strike the row.
    rowObject->AddComponent<platform::Animator>();
    auto* value = AddText(Stretch("Value", rowObject), "$" + values[i], fontSize, platform::TextAnchor::MiddleCenter,
                          low ? platform::Color::white() : platform::Color(0.24f, 0.13f, 0, 1));
    // The value is drawn literally, with no markup read from it.
    value->supportRichText = false;
    AddImage(Rect("Marker", rowObject, {0, 0.5f}, {30, 0}, {30, 30}), "cashIcon");
    // Struck: the row greyed and crossed out, the value still readable.
    auto* struck = Stretch("Struck", rowObject);
    // The struck look is an overlay covering the whole row, so the value is written a second time
    // on top of it. Both texts come from the same list entry and use the same font size, which
    // keeps the number in place when the row is struck.
    AddImage(struck, "moneyRowStruck");
    AddText(Stretch("Value", struck), "$" + values[i], fontSize, platform::TextAnchor::MiddleCenter,
            {0.62f, 0.64f, 0.7f, 1})
        ->supportRichText = false;
    AddImage(Rect("Stroke", struck, kCentre, {0, 0}, {250, 20}), "strike");
    // Shown by MoneyRowLook on "Tint". It goes away again once the row's own image has been
    // disabled and then enabled, which is how that class recognises a board restored for a new
    // game.
    struck->SetActive(false);
    rowObject->AddComponent<MoneyRowLook>()->struck = Ref<platform::GameObject>(struck);
  }
  // Each board starts hidden, since the six share the same centre on the money board screen and
  // would cover one another.
  object->SetActive(false);
  return bar;
}

// Creates the rows from the value lists as they stand at this moment. The amounts are copied into
// the labels, so the lists must be filled before this runs, and changing them later does not
// change the boards.
void BuildMoneyBoard(platform::GameObject* canvas, GameController& controller, CaseManager& board, AudioFx& audio) {
  auto* screenObject = Stretch("MoneyBarScene", canvas);
  AddImage(screenObject, "moneyBoard", {0.03f, 0.03f, 0.1f, 0.94f});
  auto* screen = screenObject->AddComponent<MoneyBarScene>();
  Label("Title", screenObject, kTop, {0, -80}, {680, 70}, "THE MONEY BOARD", 48);
  controller.moneyBarSmall = RefOf(BuildMoneyBar("MoneyBar16_500K", screenObject, board.moneyValueSmall, audio));
  controller.moneyBarBig = RefOf(BuildMoneyBar("MoneyBar16_1M", screenObject, board.moneyValueBig, audio));
  controller.moneyBarSuperBig = RefOf(BuildMoneyBar("MoneyBar16_10M", screenObject, board.moneyValueSuperBig, audio));
  controller.money24BarSmall = RefOf(BuildMoneyBar("MoneyBar24_500K", screenObject, board.money24ValueSmall, audio));
  controller.money24BarBig = RefOf(BuildMoneyBar("MoneyBar24_1M", screenObject, board.money24ValueBig, audio));
  controller.money24BarSuperBig =
      RefOf(BuildMoneyBar("MoneyBar24_10M", screenObject, board.money24ValueSuperBig, audio));
  // The handler keeps a reference that it checks on each press, instead of a bare pointer, so a
  // press after the screen is gone does nothing. The other button handlers in this file follow the
  // same pattern.
  Ref<MoneyBarScene> self(screen);
  auto* back = MakeButton("BackButton", screenObject, kBottom, {0, 80}, {300, 90}, "BACK", [self] {
    if (auto* s = self.get()) s->HideMoneyBoard();
  });
  screen->buttonBack = Ref<platform::GameObject>(back->gameObject());
  screenObject->SetActive(false);
  controller.moneyBarScene = RefOf(screen);
}

// Builds the banker's scene with the parts of an offer as separate groups: phone, offer panel,
// previous offers, answer buttons, timer and reveal banner. Groups hidden here stay hidden when
// the scene itself is shown, so each has to be switched on in its own turn.
void BuildBanker(platform::GameObject* canvas, GameController& controller, CaseManager& board, AudioFx& audio) {
  auto* object = Stretch("BankOfferScene", canvas);
  AddImage(object, "bankerBg", {0.05f, 0.05f, 0.1f, 0.92f});
  auto* banker = object->AddComponent<BankOfferScene>();
  banker->gameController = Ref<GameController>(&controller);
  banker->caseManager = Ref<CaseManager>(&board);
  banker->audioFx = Ref<AudioFx>(&audio);

  // The banker behind his desk; his phone rings on it, and his money lies beside it. The rings around
  // the phone go with it when it is put away for the offer.
  AddImage(Rect("Banker", object, kCentre, {0, 345}, {440, 380}), "banker");
  auto* phone = Rect("Phone", object, kCentre, {175, 205}, {120, 120});
  AddImage(phone, "phone");
  phone->AddComponent<platform::Animator>();
  banker->phone = Ref<platform::GameObject>(phone);
  auto* ring = Rect("PhoneRingEffect", phone, kCentre, {0, 0}, {230, 230});
  // The ring is 230 units across around a phone of 120, so it is kept from catching touches meant
  // for what lies around the phone.
  AddImage(ring, "phoneRing")->raycastTarget = false;
  ring->SetActive(false);
  banker->phoneRingEffect = Ref<platform::GameObject>(ring);
  auto* stack = Rect("BankMoney", object, kCentre, {-185, 190}, {170, 64});
  AddImage(stack, "moneyStack");
  banker->BankMoney = Ref<platform::GameObject>(stack);

  auto* offerPanel = Rect("BankOfferMoney", object, kCentre, {0, 30}, {620, 200});
  AddImage(offerPanel, "offerPanel", {0.2f, 0.2f, 0.3f, 1});
  Label("Title", offerPanel, kTop, {0, -35}, {600, 50}, "THE BANKER OFFERS", 34);
  auto* offer = Rect("OfferText", offerPanel, kCentre, {0, -25}, {600, 100});
  banker->offerText = RefOf(AddText(offer, "", 72));
  // Sits on the same object as the offer's text, which starts empty.
  offer->AddComponent<TextTickCount>()->delayAnim = 0.5f;
  offerPanel->SetActive(false);
  banker->bankOfferMoney = Ref<platform::GameObject>(offerPanel);

  auto* previous = Rect("PreviousOffers", object, kCentre, {0, -145}, {620, 120});
  Label("Title", previous, kTop, {0, -15}, {600, 30}, "PREVIOUS OFFERS", 24);
  // Despite the names, the two chips stand side by side: topOffer on the left and botOffer on the
  // right, 20 units apart. Each is referenced separately from its text, so a chip can be hidden on
  // its own while the group is shown.
  auto* topOffer = Rect("TopOffer", previous, kCentre, {-150, -15}, {280, 60});
  AddImage(topOffer, "offerChip");
  banker->topOffer = Ref<platform::GameObject>(topOffer);
  banker->topOfferText = RefOf(AddText(Stretch("TopOfferText", topOffer), "", 34, platform::TextAnchor::MiddleCenter,
                                       platform::Color::black()));
  auto* botOffer = Rect("BotOffer", previous, kCentre, {150, -15}, {280, 60});
  AddImage(botOffer, "offerChip");
  banker->botOffer = Ref<platform::GameObject>(botOffer);
  banker->botOfferText = RefOf(AddText(Stretch("BotOfferText", botOffer), "", 34, platform::TextAnchor::MiddleCenter,
                                       platform::Color::black()));
  previous->SetActive(false);

  auto* answers = Rect("AnswerBtns", object, kCentre, {0, -330}, {640, 140});
  answers->AddComponent<platform::Animator>();
  // Neither answer button is given a click handler here. The banker receives references to both,
  // and the group around them is hidden and shown as one.
  banker->dealButton = RefOf(MakeButton("DealButton", answers, kCentre, {-160, 0}, {290, 120}, "DEAL", {}, "buttonDeal"));
  banker->noDealButton = RefOf(MakeButton("NoDealButton", answers, kCentre, {160, 0}, {290, 120}, "NO DEAL", {},
                                                   "buttonNoDeal"));
  answers->SetActive(false);
  banker->answerBtns = Ref<platform::GameObject>(answers);

  auto* timer = Rect("DealTimer", object, kCentre, {0, -460}, {300, 60});
  AddText(timer, " 00:10", 40);
  banker->dealTimer = RefOf(timer->AddComponent<DealTimer>());
  timer->SetActive(false);

  // The banner has two holders: the banker gets its Popup component, the controller the object
  // itself. As a child of the banker's scene it can be seen only while that scene is active.
  auto* reveal = Rect("RevealPopup", object, kCentre, {0, 480}, {620, 100});
  AddImage(reveal, "banner");
  reveal->AddComponent<platform::Animator>();
  AddText(Stretch("Label", reveal), "LET'S OPEN YOUR CASE", 40);
  banker->popup = RefOf(reveal->AddComponent<Popup>());
  reveal->SetActive(false);
  controller.popup = Ref<platform::GameObject>(reveal);

  object->SetActive(false);
  controller.bankOfferScene = RefOf(banker);
}

// Builds the card with its title transparent and tiny, and the shockwave hidden, so nothing but
// the dimmed background would be seen if the card were shown without being animated.
void BuildTitleCard(platform::GameObject* canvas, GameController& controller) {
  auto* object = Stretch("RoundLoadingScreen", canvas);
  AddImage(object, "titleBg", kDim);
  auto* card = object->AddComponent<RoundLoadingScreen>();
  // The order puts the title of round n at index n for rounds 1 to 6, with the start title at 0,
  // the final round at 7 and the end at 8. Keep it when adding or renaming pictures.
  card->titleSprites = {"title_start",  "title_round1", "title_round2", "title_round3", "title_round4",
                        "title_round5", "title_round6", "title_final",  "title_end"};
  // At its largest (1.5 times) it still fits the screen's width.
  auto* title = Rect("Title", object, kCentre, {0, 0}, {440, 176});
  auto* image = AddImage(title, "title_start");
  image->set_alpha(0);
  // A tenth of full size makes the title 44 units wide. At 1.5 times it is 660, within the canvas
  // width of 720.
  title->transform().localScale = {0.1f, 0.1f, 0.1f};
  card->titleSprite = RefOf(image);
  // Built after the title, so it is drawn over it; the low opacity lets the title show through.
  auto* wave = Rect("Shockwave", object, kCentre, {0, 0}, {700, 700});
  AddImage(wave, "shockwave", {1, 1, 1, 0.4f});
  wave->SetActive(false);
  card->shockwave = Ref<platform::GameObject>(wave);
  object->SetActive(false);
  controller.roundLoadingScreen = RefOf(card);
}

// Builds the popup hidden and gives the controller separate references to the object, its scene
// component, the gold figures and the back button. The amount label starts empty and belongs to
// the scene component.
void BuildWinningPopup(platform::GameObject* canvas, GameController& controller) {
  auto* object = Stretch("WinningPopup", canvas);
  AddImage(object, "winBg", kDim);
  auto* scene = object->AddComponent<WinningPopupScene>();
  Label("Title", object, kCentre, {0, 300}, {680, 100}, "CONGRATULATIONS!", 56);
  Label("Subtitle", object, kCentre, {0, 200}, {680, 60}, "You won", 36);
  scene->winningMoney = RefOf(Label("WinningMoney", object, kCentre, {0, 110}, {680, 100}, "", 64));
  auto* area = Rect("GoldArea", object, kCentre, {-300, -40}, {600, 100});
  // Starts with no width and with its pivot on the left edge, so any width it is given extends to
  // the right from the centre of the screen. The area above has no picture; it is there as the
  // rectangle the figures are aligned to.
  auto* gold = Rect("WinningGold", object, kCentre, {0, -40}, {0, 100});
  platform::RectTransform::Of(gold)->set_pivot({0, 0.5f});
  auto* glyphs = gold->AddComponent<ScoreTextRender>();
  glyphs->scoreAtlas = "UI/scoreDigits";
  glyphs->alignObject = Ref<platform::RectTransform>(platform::RectTransform::Of(area));
  Ref<GameController> gc(&controller);
  auto* back = MakeButton("BackToMainButton", object, kCentre, {0, -300}, {420, 110}, "BACK TO MENU", [gc] {
    if (auto* c = gc.get()) c->BackToMain();
  });
  object->SetActive(false);
  controller.winnningPopup = Ref<platform::GameObject>(object);
  controller.winningPopupScene = RefOf(scene);
  controller.winningGold = RefOf(glyphs);
  controller.backToMainButton = RefOf(back);
}

// Takes the settings panel by reference, so the panel has to be built first. The two buttons
// mirror each other in the top corners, 60 units in from the side and 190 down, and both stay
// hidden until they are switched on through the controller's references.
void BuildInGameButtons(platform::GameObject* canvas, GameController& controller, SettingPopup& settings) {
  Ref<SettingPopup> panel(&settings);
  Ref<GameController> gc(&controller);
  auto* setting = MakeButton("SettingButton", canvas, {1, 1}, {-60, -190}, {90, 90}, "SET", [panel] {
    if (auto* p = panel.get()) p->ShowIngame();
  });
  setting->gameObject()->SetActive(false);
  controller.settingButton = RefOf(setting);
  auto* money = MakeButton("ShowMoneyBarIngameButton", canvas, {0, 1}, {60, -190}, {90, 90}, "$", [gc] {
    if (auto* c = gc.get()) c->ShowMoneyBoard();
  });
  money->gameObject()->SetActive(false);
  controller.showMoneyBarIngameButton = RefOf(money);
}

SettingPopup* BuildSettings(platform::GameObject* canvas, GameController& controller, AudioFx& audio) {
  // The main scene finds this object by its name, both to connect the menu's settings button and
  // to bring the panel in front of the menu. Under another name the panel would stay behind the
  // menu and that button would do nothing.
  auto* object = Stretch("SettingPopup", canvas);
  AddImage(object, "popupDim", {0, 0, 0, 0.7f});
  auto* panel = object->AddComponent<SettingPopup>();
  panel->audioFx = Ref<AudioFx>(&audio);
  auto* box = Rect("Panel", object, kCentre, {0, 0}, {620, 820});
  AddImage(box, "popupPanel", {0.95f, 0.95f, 1, 1});
  const platform::Color ink{0.1f, 0.1f, 0.16f, 1};
  AddText(Rect("Title", box, kTop, {0, -60}, {560, 80}), "SETTINGS", 48, platform::TextAnchor::MiddleCenter, ink);
  panel->versionText = RefOf(AddText(Rect("Version", box, kTop, {0, -120}, {560, 40}), "", 26,
                                     platform::TextAnchor::MiddleCenter, {0.4f, 0.4f, 0.48f, 1}));
  AddText(Rect("NameTitle", box, kTop, {0, -190}, {560, 40}), "YOUR NAME", 26, platform::TextAnchor::MiddleCenter,
          {0.4f, 0.4f, 0.48f, 1});
  panel->userNameText = RefOf(AddText(Rect("UserName", box, kTop, {0, -240}, {560, 60}), "", 38,
                                      platform::TextAnchor::MiddleCenter, ink));
  // The name is shown exactly as it is stored; markup inside it is not interpreted.
  panel->userNameText->supportRichText = false;
  panel->nameButton = RefOf(MakeButton("ChangeNameButton", box, kTop, {0, -325}, {360, 90}, "CHANGE NAME"));
  Ref<AudioFx> fx(&audio);
  // Makes the handler for one volume button. The handler holds its own copies of the reference,
  // the channel and the step, because it runs long after this function has returned.
  auto step = [fx](bool music, float delta) {
    return [fx, music, delta] {
      AudioFx* a = fx.get();
      if (!a) return;
      // Reads the current volume at each press, so it continues from whatever is set at that time,
      // then clamps to 0..1: 0.95 + 0.1 becomes 1, and 0.05 - 0.1 becomes 0.
      const float now = (music ? a->MusicVolume() : a->SoundVolume()) + delta;
      const float v = now < 0 ? 0 : (now > 1 ? 1 : now);
      if (music)
        a->SetMusicVolume(v);
      else
        a->SetSoundVolume(v);
    };
  };
  // Lays out one line of the panel: title, minus, value, plus. It captures by reference, which
  // holds because it is called only inside this function; the handlers it passes on come from
  // `step` and carry copies.
  auto volume = [&](const char* name, const char* title, float y, bool music) {
    AddText(Rect(std::string(name) + "Title", box, kCentre, {-170, y}, {200, 60}), title, 32,
            platform::TextAnchor::MiddleLeft, ink);
    MakeButton(std::string(name) + "Down", box, kCentre, {20, y}, {90, 80}, "-", step(music, -0.1f));
    auto* value = AddText(Rect(std::string(name) + "Value", box, kCentre, {120, y}, {110, 60}), "", 30,
                          platform::TextAnchor::MiddleCenter, ink);
    // VolumeLabel rewrites the text from the audio's volume on each update, so the buttons need
    // not touch the label. A volume of 0.7 reads "70%".
    auto* label = value->gameObject()->AddComponent<VolumeLabel>();
    label->audio = fx;
    label->music = music;
    MakeButton(std::string(name) + "Up", box, kCentre, {220, y}, {90, 80}, "+", step(music, 0.1f));
  };
  volume("Music", "MUSIC", -30, true);
  volume("Sound", "SOUND", -130, false);
  panel->closeButton = RefOf(MakeButton("CloseButton", box, kBottom, {0, 80}, {300, 90}, "CLOSE"));
  object->SetActive(false);
  return panel;
}

void BuildAdSlots(platform::GameObject* canvas, GameController& controller) {
  // The main scene looks this object up by name to put the ad slots in front of the menu. It stays
  // active itself; the slots inside it are what is hidden.
  auto* object = Stretch("AdsManager", canvas);
  auto* ads = object->AddComponent<AdsManager>();
  // Each slot is a native-ad frame over its own rectangle; its backdrop shows only while an ad is ready.
  auto slot = [object](const std::string& name, platform::Vector2 anchor, platform::Vector2 position,
                       platform::Vector2 size) {
    auto* view = Rect(name, object, anchor, position, size);
    // Switched off before the ad component is added, so that the component has its type,
    // background and content by the time it first wakes.
    view->SetActive(false);
    auto* background = Stretch("Background", view);
    AddImage(background, "nativeAd", {1, 1, 1, 0.85f});
    AddText(Stretch("Label", background), "Ad", 24, platform::TextAnchor::UpperLeft, platform::Color::black());
    background->SetActive(false);
    auto* frame = view->AddComponent<zelko::ads::UINativeAds>();
    // The ad format follows from the height: the slots of 110 units become SMALL, the one of 380
    // becomes MEDIUM. A new slot needs more than 200 units to get the larger format.
    frame->adsType = size.y > 200 ? zelko::ads::NativeAdsType::MEDIUM : zelko::ads::NativeAdsType::SMALL;
    frame->background = Ref<platform::GameObject>(background);
    frame->content = platform::RectTransform::Of(view);
    return Ref<platform::GameObject>(view);
  };
  // The six small slots have the same rectangle and differ only in the field that holds them, so
  // two shown together would lie on top of each other.
  ads->adsNativeSmallPopup = slot("NativeSmallPopup", kBottom, {0, 60}, {680, 110});
  ads->adsNativeSmallIngame = slot("NativeSmallIngame", kBottom, {0, 60}, {680, 110});
  ads->adsNativeSmallOpenCase = slot("NativeSmallOpenCase", kBottom, {0, 60}, {680, 110});
  ads->adsNativeSmallMoneyBar = slot("NativeSmallMoneyBar", kBottom, {0, 60}, {680, 110});
  ads->adsNativeSmallCongrats = slot("NativeSmallCongrats", kBottom, {0, 60}, {680, 110});
  ads->adsNativeSmallSetting = slot("NativeSmallSetting", kBottom, {0, 60}, {680, 110});
  ads->adsNativeBig = slot("NativeBig", kBottom, {0, 200}, {680, 380});
  controller.adsManager = RefOf(ads);
}

void BuildLoadingCover(platform::GameObject* canvas) {
  // Found by name in the main scene, which moves it in front of the menu and the ad slots.
  auto* object = Stretch("LoadingFade", canvas);
  auto* control = object->AddComponent<LoadingFadeControl>();
  auto* cover = Stretch("LoadingCover", object);
  AddImage(cover, "loading", {0.02f, 0.02f, 0.06f, 1});
  Label("Label", cover, kCentre, {0, 0}, {600, 80}, "Loading...", 44);
  // Comes after the cover among the children, so the black fade is drawn over the loading picture.
  auto* fade = Stretch("Fade", object);
  // The container is the cover and not the object carrying the component, so hiding the cover
  // leaves the control and its fade active. Neither is hidden here.
  control->container = Ref<platform::GameObject>(cover);
  control->fade = RefOf(AddImage(fade, "", platform::Color::black()));
}

}  // namespace

// Calls the builders in an order that matters twice over: later ones use what earlier ones made,
// and a later child of the canvas is drawn over an earlier one.
void BuildScreens(platform::GameObject* canvas, GameController& controller, CaseManager& board, AudioFx& audio) {
  Girl* girl = nullptr;
  BuildPresenter(canvas, controller, girl);
  // The pointer can be dereferenced because BuildPresenter assigns it on its single path; the two
  // calls must not be swapped.
  BuildStatusBar(canvas, controller, *girl);
  BuildMoneyBoard(canvas, controller, board, audio);
  BuildBanker(canvas, controller, board, audio);
  BuildWinningPopup(canvas, controller);
  BuildTitleCard(canvas, controller);
  SettingPopup* settings = BuildSettings(canvas, controller, audio);
  BuildInGameButtons(canvas, controller, *settings);
  // Over the game's buttons: the money board (it has its own way back) and the title card; then the
  // settings panel over everything of the game.
  if (auto* screen = controller.moneyBarScene.get()) screen->transform().SetAsLastSibling();
  // Moved after the money board, so the title card covers it when both are shown.
  if (auto* card = controller.roundLoadingScreen.get()) card->transform().SetAsLastSibling();
  settings->transform().SetAsLastSibling();
  // The ad slots and the loading cover are created after the reordering, which places them above
  // the settings panel without a move of their own.
  BuildAdSlots(canvas, controller);
  BuildLoadingCover(canvas);
  // Has to follow BuildAdSlots, which sets the controller's reference; copied any earlier, the
  // panel would get an empty one.
  settings->adsManager = controller.adsManager;
}

}  // namespace content
