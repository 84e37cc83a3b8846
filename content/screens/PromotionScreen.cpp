// The cross-promotion screen: the view of two promoted games, each with its picture, icon, name, rating
// and its store and policy buttons. Until the game service has given its list, the screen shows two
// sample games of the makers whose pictures it draws into the picture cache, as a fetch would leave
// them.
#include <cmath>
#include <string>
#include <vector>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "monetization/promotion/IGP.h"
#include "monetization/promotion/IGPResourceManager.h"
#include "monetization/promotion/UIGameSelection.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"

namespace content {
namespace {

using platform::Ref;
using platform::TextAnchor;

// A picture of soft diagonal bands between two colours, with a disc in the middle.
std::shared_ptr<platform::Texture2D> Picture(int w, int h, platform::Color32 a, platform::Color32 b) {
  auto texture = platform::Texture2D::Create(w, h, platform::TextureFormat::RGBA32, false);
  std::vector<platform::Color32> pixels(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // x + y is constant along a diagonal, which is what makes the bands slant. The sine is moved
      // from -1..1 to 0..1 to serve as a mix factor, and one band cycle takes about 78 pixels
      // along x (2π / 0.08).
      const float t = 0.5f + 0.5f * std::sin((x + y) * 0.08f);
      const float dx = x - w / 2.0f, dy = y - h / 2.0f;
      // Compares squared distances, so no root is needed. The radius is about 0.32 of the height:
      // roughly 47 pixels for a picture 150 high and 30 for an icon 96 high.
      const bool disc = dx * dx + dy * dy < (h * h) / 10.0f;
      // The bytes are promoted to int before the subtraction, so q may be smaller than p. With t
      // in 0..1 the result stays between the two: 40 and 120 at t = 0.5 give 80.
      auto mix = [&](uint8_t p, uint8_t q) { return static_cast<uint8_t>(p + (q - p) * t); };
      platform::Color32 c{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
      // Inverts and lightens the band colour under the disc: a third of a byte is at most 85, so
      // red and green land in 170..255. A red of 80 becomes 255 - 26 = 229.
      if (disc) c = {static_cast<uint8_t>(255 - c.r / 3), static_cast<uint8_t>(255 - c.g / 3), 240, 255};
      pixels[static_cast<size_t>(y * w + x)] = c;
    }
  texture->SetPixels32(pixels);
  texture->Apply();
  return texture;
}

void SampleGames() {
  // A list that is already there wins, so the samples do not replace it or write their pictures.
  if (zelko::IGP::HaveGameSelection()) return;
  struct Sample {
    const char* id;
    const char* name;
    float rating;
    platform::Color32 from, to;
  };
  const Sample samples[] = {{"case-rush", "Case Rush", 4.5f, {40, 90, 200, 255}, {120, 40, 160, 255}},
                            {"bankers-night", "Banker's Night", 3.5f, {200, 120, 30, 255}, {150, 30, 60, 255}}};
  std::vector<zelko::IGPGameInfo> games;
  for (const auto& s : samples) {
    zelko::IGPGameInfo game;
    game.Id = s.id;
    game.Name = s.name;
    game.Identifier = std::string("com.corvanti.games.") + s.id;
    game.AndroidRankPoint = s.rating;
    game.PolicyLink = "https://corvanti.example/policy";
    // The id is part of both file names, so the games do not overwrite each other's pictures.
    const std::string image = std::string(zelko::IGPResourceManager::kImage) + "_" + s.id;
    const std::string icon = std::string(zelko::IGPResourceManager::kIcon) + "_" + s.id;
    // 308 x 150 is half of the 616 x 300 frame that BuildGame lays out, so the picture scales up
    // without distortion.
    if (auto picture = Picture(308, 150, s.from, s.to)) zelko::IGPResourceManager::SaveToFile(image, *picture);
    // The two colours are swapped, which sets the icon apart from the picture of the same game.
    if (auto picture = Picture(96, 96, s.to, s.from)) zelko::IGPResourceManager::SaveToFile(icon, *picture);
    games.push_back(game);
  }
  // The list is handed over last, when the pictures its games refer to have been saved.
  zelko::IGP::SetGameSelectionInfos(games);
}

zelko::UIGameSelectionInfo* BuildGame(const std::string& name, platform::GameObject* parent, float top) {
  auto* card = kit::Card(name, parent, top, 520, "");
  auto* info = card->AddComponent<zelko::UIGameSelectionInfo>();
  auto* picture = platform::GameObject::Create("Picture", card);
  kit::TopLeft(picture, 28, 28, {616, 300});
  info->gameImage = Ref<platform::RawImage>(picture->AddComponent<platform::RawImage>());
  auto* icon = platform::GameObject::Create("Icon", card);
  kit::TopLeft(icon, 28, 348, {120, 120});
  info->gameIcon = Ref<platform::RawImage>(icon->AddComponent<platform::RawImage>());
  info->nameText = Ref<platform::Text>(kit::Caption("Name", card, 170, 346, {260, 48}, "", 32));
  info->storeText = Ref<platform::Text>(kit::Caption("Store", card, 170, 440, {260, 36}, "", 22, TextAnchor::MiddleLeft,
                                                     kit::kMuted));
  auto* stars = platform::GameObject::Create("Stars", card);
  kit::TopLeft(stars, 170, 398, {260, 40});
  // The stars are 40 wide at steps of 50, so the fifth ends at 240 inside the 260 wide row. Each
  // has a grey dot with a gold one of the same size over it.
  for (int i = 0; i < 5; ++i) {
    auto* back = platform::GameObject::Create("Star" + std::to_string(i), stars);
    kit::TopLeft(back, i * 50.0f, 0, {40, 40});
    AddImage(back, "w_dot", {0.35f, 0.38f, 0.5f, 1});
    auto* lit = platform::GameObject::Create("Lit", back);
    kit::TopLeft(lit, 0, 0, {40, 40});
    AddImage(lit, "w_dot", kit::kGold);
  }
  auto* rank = stars->AddComponent<zelko::UIGameRankPoint>();
  // The dots behind are images too, so the lit ones are picked by name; renaming "Lit" above would
  // leave the rank without stars. The argument true takes in inactive objects, which is needed
  // because the view is still inactive while its cards are built.
  for (auto* star : stars->GetComponentsInChildren<platform::Image>(true))
    if (star->gameObject()->name() == "Lit") rank->stars.emplace_back(star);
  // A filled image can show part of its width, which a rating such as 4.5 needs for its last star.
  for (auto& star : rank->stars) {
    star->type = platform::Image::Type::Filled;
    star->fillMethod = platform::Image::FillMethod::Horizontal;
  }
  info->rankPoint = Ref<zelko::UIGameRankPoint>(rank);
  info->openButton = Ref<platform::Button>(kit::Pill("Open", card, 444, 348, {200, 72}, "Get it"));
  auto* policy = kit::Pill("Policy", card, 444, 432, {200, 60}, "Policy", {}, "w_row");
  policy->gameObject()->GetComponent<platform::Image>()->set_color({1, 1, 1, 0.16f});
  // Relies on the pill keeping its caption in a child called "Label". The caption is recoloured
  // because the face behind it has just been made a faint white.
  policy->gameObject()->transform().Find("Label")->gameObject()->GetComponent<platform::Text>()->set_color(kit::kInk);
  info->policyButton = Ref<platform::Button>(policy);
  return info;
}

// The registration runs as a side effect of initialising this constant; the screen itself is built
// when the list calls the function with a body.
const bool registered = ScreenList::Register("promotion", "Cross-promotion of other games", [](platform::GameObject* body) {
  SampleGames();
  auto* view = platform::GameObject::Create("Promotion", body);
  platform::RectTransform::Of(view);
  kit::TopLeft(view, 0, 0, {720, 1170});
  // Kept inactive while it is put together, so the components wake with both game references
  // already set. Activating it earlier would wake the selection with empty ones.
  view->SetActive(false);
  auto* selection = view->AddComponent<zelko::UIGameSelection>();
  selection->game1 = Ref<zelko::UIGameSelectionInfo>(BuildGame("Game1", view, 24));
  // 24 + 520 + 24 = 568: the second card starts one margin below the first, so a change of the
  // card height has to be carried over to here.
  selection->game2 = Ref<zelko::UIGameSelectionInfo>(BuildGame("Game2", view, 568));
  view->SetActive(true);
});

}  // namespace
}  // namespace content
