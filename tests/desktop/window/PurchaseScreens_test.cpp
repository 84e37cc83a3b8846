// The purchases and cross-promotion screens of the development list in a real window, booted as the
// app's "--screen NAME" does (so the store has started), kept as screenshots at 540 x 960 and in a
// landscape window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "content/ScreenList.h"
#include "core/config/GlobalConfig.h"
#include "monetization/promotion/UIGameSelection.h"
#include "platform/LocalStore.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "support/DevScreenFixture.h"
#include "ui/widgets/UIIAPButton.h"
#include "ui/widgets/UIIAPPackage.h"

using namespace platform;

namespace desktop_test {
namespace {

// Checks the texts, prices and pictures that the purchase and promotion screens show. The first
// test reads prices from buttons and cards, then starts a purchase and refuses it; the second
// waits for pictures before it compares the two games offered. Both boot their screen with Open
// before they look up its widgets.
class PurchaseScreensTest : public DevScreenTest {};

TEST_F(PurchaseScreensTest, PurchaseButtonsAndCardsShowTheStoresPrices) {
  Open("purchases");
  ASSERT_TRUE(LocalStore::Initialized());
  EXPECT_EQ(TextAt(kBody + "Buttons/Buy1101/Label"), "0.99 USD");
  EXPECT_EQ(TextAt(kBody + "Buttons/Buy1101Title"), "16 Cases 10,000,000");
  auto* packages = GameObject::Find(kBody + "Group/Packages");
  ASSERT_NE(packages, nullptr);
  int cards = 0;
  // Inactive cards and those not marked as store packages are skipped. The count of 2 afterwards
  // keeps the loop from passing with nothing checked.
  for (auto* card : packages->GetComponentsInChildren<zelko::UIIAPPackage>())
    if (card->gameObject()->activeInHierarchy() && card->InStorePackage) {
      ++cards;
      EXPECT_EQ(card->priceText->text(), "0.99 USD");
      EXPECT_FALSE(card->titleText->text().empty());
    }
  EXPECT_EQ(cards, 2);
  Shots("screen-purchases");
  ASSERT_TRUE(ClickWhenReachable(kBody + "Buttons/Buy1102", 5));
  EXPECT_TRUE(game_->StepUntil([] { return LocalStore::HasWaitingPurchase(); }, 5, kDt));
  EXPECT_EQ(LocalStore::WaitingProduct()->id, "com.corvanti.games.lumeravox.24_10m");
  // The purchase is waiting for an answer; refusing it keeps it from being left open when the test
  // ends.
  LocalStore::Refuse();
}

TEST_F(PurchaseScreensTest, ThePromotionShowsTwoDifferentGamesWithTheirPictures) {
  Open("promotion");
  auto* first = GameObject::Find(kBody + "Promotion/Game1")->GetComponent<zelko::UIGameSelectionInfo>();
  auto* second = GameObject::Find(kBody + "Promotion/Game2")->GetComponent<zelko::UIGameSelectionInfo>();
  ASSERT_TRUE(first && second);
  // Pictures may arrive some frames after the screen, so one game's picture and the other's icon
  // are awaited.
  ASSERT_TRUE(game_->StepUntil([&] { return first->gameImage->texture() && second->gameIcon->texture(); }, 5, kDt));
  EXPECT_NE(first->gameInfo.Id, second->gameInfo.Id);
  EXPECT_EQ(first->storeText->text(), "Google Play");
  game_->StepFrames(3);
  Shots("screen-promotion");
}

}  // namespace
}  // namespace desktop_test
