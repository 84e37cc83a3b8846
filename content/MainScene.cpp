// The main scene: the case game. A portrait canvas of 720 x 1280 reference pixels holds the view
// ("GameCanvas/View") with the menu and its six mode buttons, the two case boards and every screen of
// a game, and under it the banner area, for which the view makes room while a banner shows; the
// objects "GameController", "CaseManager" and "AudioFX" carry the game's components.
#include "content/GameScene.h"
#include "content/SceneBuild.h"
#include "core/audio/SoundPlayer.h"
#include "definitions/GameDefinitionAsset.h"
#include "game/AudioFx.h"
#include "game/CaseManager.h"
#include "game/CustomUserCurrency.h"
#include "game/GameController.h"
#include "game/ModSizeScreenForAds.h"
#include "game/ShopIAPHandle.h"
#include "game/SettingPopup.h"
#include "game/StoreConfirmPopup.h"
#include "game/UICurrencyMoveAnimation.h"
#include "monetization/ads/UIAdsBannerBackground.h"
#include "monetization/iap/IAPManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"

namespace content {

namespace {

using platform::Ref;

// The height kept free for the banner, in canvas units: a 50 dp banner on a 360 dp wide screen.
constexpr float kBannerHeight = 100;

AudioFx* BuildAudio() {
  auto* object = platform::GameObject::Create("AudioFX");
  auto* audio = object->AddComponent<AudioFx>();
  auto* music = platform::GameObject::Create("MusicPlayer", object)->AddComponent<zelko::SoundPlayer>();
  music->loop = true;
  auto* sound = platform::GameObject::Create("SoundPlayer", object)->AddComponent<zelko::SoundPlayer>();
  audio->musicPlayer = Ref<zelko::SoundPlayer>(music);
  audio->soundPlayer = Ref<zelko::SoundPlayer>(sound);
  return audio;
}

platform::GameObject* BuildCanvas(const std::string& name, int sortingOrder) {
  return MakeCanvas(name, sortingOrder, {720, 1280});
}

// A rectangle along the bottom edge of its parent, as wide as it and `height` tall.
platform::RectTransform* PinToBottom(platform::GameObject* object, float height) {
  auto* rect = platform::RectTransform::Of(object);
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({1, 0});
  rect->set_pivot({0.5f, 0});
  rect->set_anchoredPosition({0, 0});
  rect->set_sizeDelta({0, height});
  return rect;
}

// The banner area along the bottom of the screen and the layout that keeps the view above it: the
// area shows, and the view's bottom edge rises, while a banner is on screen. The strip under the banner
// itself is as tall as the banner.
void BuildBannerArea(platform::GameObject* canvas, platform::GameObject* view) {
  auto* area = platform::GameObject::Create("AdsBanner", canvas);
  auto* areaRect = PinToBottom(area, kBannerHeight);
  AddImage(area, "bgBannerArea", {0.04f, 0.04f, 0.1f, 1});
  // Its height follows the banner's.
  auto* strip = platform::GameObject::Create("BannerBackground", area);
  PinToBottom(strip, 0);
  AddImage(strip, "bgBannerStrip", {0.12f, 0.12f, 0.18f, 1});
  strip->AddComponent<zelko::ads::UIAdsBannerBackground>();

  // Configured before it wakes: it starts in the layout without banner.
  auto* layout = platform::GameObject::Create("ModSizeScreenForAds", view);
  layout->SetActive(false);
  auto* mod = layout->AddComponent<ModSizeScreenForAds>();
  mod->isHideAdsBegin = true;
  mod->viewRect = Ref<platform::RectTransform>(platform::RectTransform::Of(view));
  mod->adsRect = Ref<platform::RectTransform>(areaRect);
  mod->bannerHeight = kBannerHeight;
  layout->SetActive(true);
}

void BuildMainScene() {
  platform::GameObject::Create("Main");
  LoadGameSounds();

  AudioFx* audio = BuildAudio();
  auto* controllerObject = platform::GameObject::Create("GameController");
  auto* controller = controllerObject->AddComponent<GameController>();
  controllerObject->AddComponent<ShopIAPHandle>();
  // The local store asks the player through the game's own popup.
  controllerObject->AddComponent<StoreConfirmation>();
  controller->audioFx = Ref<AudioFx>(audio);
  controller->IGPURLList = {"https://play.google.com/store/apps/developer?id=Corvanti+Games",
                            "https://apps.apple.com/developer/corvanti-games/id0"};

  auto* canvas = BuildCanvas("GameCanvas", 0);
  // The backgrounds fill the screen, under the banner too.
  auto* bg1 = Stretch("bg1", canvas);
  AddImage(bg1, "bgMenu", {0.08f, 0.1f, 0.25f, 1});
  auto* bg2 = Stretch("bg2", canvas);
  AddImage(bg2, "bgStudio", {0.15f, 0.05f, 0.2f, 1});
  bg2->SetActive(false);
  controller->bg1 = Ref<platform::GameObject>(bg1);
  controller->bg2 = Ref<platform::GameObject>(bg2);
  auto* view = Stretch("View", canvas);
  auto* splash = Stretch("Splash", view);
  AddImage(splash, "splash");
  splash->SetActive(false);
  controller->splash = Ref<platform::GameObject>(splash);

  auto* boardObject = Stretch("CaseManager", view);
  auto* board = boardObject->AddComponent<CaseManager>();
  BuildBoard(view, *controller, *board, *audio);
  boardObject->SetActive(false);

  BuildScreens(view, *controller, *board, *audio);
  UICurrencyMoveAnimation* coins = BuildCoinBurst(view);
  BuildMenu(view, *controller);
  SetCoinBurstStarts(*coins, controller->mainMenu.get());
  // In front of the menu: the coin burst, the settings panel, the ad slots and the loading cover.
  for (const char* front : {"CurrencyAnimation", "SettingPopup", "AdsManager", "LoadingFade"})
    if (auto* t = view->transform().Find(front)) t->SetAsLastSibling();
  BuildBannerArea(canvas, view);
  // Popups open over everything else.
  BuildCanvas("MasterCanvas", 10);
  platform::Log::Info("Main - scene loaded");
}

const bool registered = [] {
  platform::SceneManager::RegisterScene("Main", BuildMainScene);
  RegisterGamePopups();
  return true;
}();

}  // namespace

void BuildMenu(platform::GameObject* canvas, GameController& controller) {
  Ref<GameController> gc(&controller);
  auto* title = Label("MainMenuTitle", canvas, kTop, {0, -150}, {680, 140}, "LUMERA VOX", 84);
  controller.mainMenuTitle = Ref<platform::GameObject>(title->gameObject());
  auto* menu = Stretch("MainMenu", canvas);
  controller.mainMenu = Ref<platform::GameObject>(menu);

  auto* lastDeal = Label("LastDeal", menu, kTop, {0, -270}, {680, 50}, "", 34);
  controller.lastDeal = Ref<platform::Text>(lastDeal);

  auto* cash = Rect("CashCounter", menu, kTop, {0, -340}, {420, 60});
  auto* cashIcon = Rect("Icon", cash, {0, 0.5f}, {30, 0}, {50, 50});
  AddImage(cashIcon, "cashIcon");
  cashIcon->AddComponent<UICurrencyAnimationTarget>()->type = UIAnimationTarget::Money;
  auto* counter = cash->AddComponent<CustomUserCurrency>();
  counter->valueText = Ref<platform::Text>(Label("Value", cash, kCentre, {30, 0}, {340, 60}, "", 40));
  if (auto* definitions = zelko::GameDefinitionAsset::Ins())
    if (auto def = definitions->FindCurrencyByName("Cash")) counter->currencyId.id = def->id;

  struct ModeButton {
    const char* name;
    const char* label;
    float x, y;
    std::function<void()> start;
  };
  const ModeButton modes[] = {
      {"Mode16_500K", "16 CASES\n$500,000", -170, 180, [gc] { if (auto* c = gc.get()) c->StartWithMax500000(); }},
      {"Mode24_500K", "24 CASES\n$500,000", 170, 180, [gc] { if (auto* c = gc.get()) c->StartWith24CasesMax500000(); }},
      {"Mode16_1M", "16 CASES\n$1,000,000", -170, 30, [gc] { if (auto* c = gc.get()) c->StartWithMax1000000(); }},
      {"Mode24_1M", "24 CASES\n$1,000,000", 170, 30, [gc] { if (auto* c = gc.get()) c->StartWith24CasesMax1000000(); }},
      // The 10,000,000 games start once their product is bought.
      {"Mode16_10M", "16 CASES\n$10,000,000", -170, -120,
       [] { if (auto* iap = zelko::IAPManager::Ins()) iap->DoPurchase(std::string("com.corvanti.games.lumeravox.16_10m")); }},
      {"Mode24_10M", "24 CASES\n$10,000,000", 170, -120,
       [] { if (auto* iap = zelko::IAPManager::Ins()) iap->DoPurchase(std::string("com.corvanti.games.lumeravox.24_10m")); }},
  };
  for (const auto& mode : modes) MakeButton(mode.name, menu, kCentre, {mode.x, mode.y}, {320, 130}, mode.label, mode.start);

  SettingPopup* settings = nullptr;
  if (auto* t = canvas->transform().Find("SettingPopup")) settings = t->gameObject()->GetComponent<SettingPopup>();
  if (settings) settings->mainMenu = Ref<platform::GameObject>(menu);
  Ref<SettingPopup> panel(settings);
  MakeButton("SettingsButton", menu, kCentre, {-170, -290}, {320, 100}, "SETTINGS", [panel] {
    if (auto* p = panel.get()) p->ShowAtMainMenu();
  });
  MakeButton("LeaderboardButton", menu, kCentre, {170, -290}, {320, 100}, "LEADERBOARD", [gc] {
    if (auto* c = gc.get()) c->OpenLeaderboard();
  });
  MakeButton("MoreGamesButton", menu, kCentre, {-170, -420}, {320, 100}, "MORE GAMES", [gc] {
    if (auto* c = gc.get()) c->OpenCrossPromotion();
  });
  MakeButton("QuitButton", menu, kCentre, {170, -420}, {320, 100}, "QUIT", [gc] {
    if (auto* c = gc.get()) c->QuitGame();
  });
}

}  // namespace content
