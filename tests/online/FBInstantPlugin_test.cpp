// The Instant Games page bridge: the page's functions and messages, Graph answers and the profile, the
// store module's product descriptions and purchases, and the check of a paid purchase's signature.
#include "online/FBInstantPlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/FBIGStore.h"
#include "online/SerializeHelper.h"
#include "platform/BuildSettings.h"
#include "platform/GameObject.h"
#include "platform/InstantGamesPage.h"
#include "platform/MainThread.h"
#include "support/EngineFixture.h"

namespace online_test {
namespace {

using platform::InstantGamesPage;
using zelko::FBIGPurchase;
using zelko::FBInstantPlugin;

// Shared by the page, the build setting and the Purchase helper, so purchases made with the
// default argument verify and those given another secret do not.
constexpr const char* kSecret = "page-app-secret";

// Records what the store module reports to the purchasing layer.
class RecordingCallback : public platform::IStoreCallback {
 public:
  // Holds the latest list alone, since a new report replaces it, while heard keeps the order of
  // all reports.
  std::vector<platform::ProductDescription> products;
  std::vector<std::string> heard;
  void OnProductsRetrieved(const std::vector<platform::ProductDescription>& p) override {
    products = p;
    heard.push_back("products");
  }
  void OnPurchaseSucceeded(const std::string& id, const std::string& receipt, const std::string& tx) override {
    // The receipt itself is not kept, but its absence is spelled out. An expected "paid coins t-1"
    // therefore also proves that a receipt came along.
    heard.push_back("paid " + id + " " + tx + (receipt.empty() ? " no receipt" : ""));
  }
  void OnPurchaseFailed(const platform::PurchaseFailureDescription& d) override {
    // A message is appended if there is one, so an expected text that ends with the reason also
    // proves the message was empty.
    heard.push_back("failed " + d.productId + " " + platform::ToString(d.reason) + (d.message.empty() ? "" : " " + d.message));
  }
};

// Fixture that gives the build a known app secret and offers helpers to open the page, run the
// queued main-thread work and make signed purchases.
class FBInstantTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::BuildSettings::SetForTesting(FBInstantPlugin::kAppSecretSetting, kSecret);
  }
  void TearDown() override {
    // Page and build settings are static state that would carry over into the next test, so both
    // are put back before the engine is torn down.
    InstantGamesPage::Close();
    platform::BuildSettings::Reload();
    EngineTest::TearDown();
  }
  // The page with one product, and the bridge started.
  void OpenPage(bool autoAnswer = true) {
    // With autoAnswer false the page records calls but stays silent, and the test sends the
    // messages itself, in the order it needs.
    InstantGamesPage::Open(kSecret, autoAnswer);
    InstantGamesPage::AddProduct({{"productID", "coins"}, {"title", "Coins"}, {"description", "A bag"},
                                  {"imageURI", ""}, {"price", "$0.99"}, {"priceAmount", 0.99},
                                  {"priceCurrencyCode", "USD"}});
    FBInstantPlugin::Initialize();
    Pump();
  }
  static void Pump() { platform::MainThread::Drain(); }
  // The signature covers the algorithm, the product and the token. The payment id is outside it,
  // so changing that field would not make a purchase fail the check.
  static FBIGPurchase Purchase(const std::string& product, const std::string& token, const std::string& secret = kSecret) {
    FBIGPurchase p;
    p.productID = product;
    p.purchaseToken = token;
    p.paymentID = "pay-" + token;
    p.signedRequest = InstantGamesPage::Sign(
        {{"algorithm", "HMAC-SHA256"}, {"product_id", product}, {"purchase_token", token}}, secret);
    return p;
  }
};

TEST_F(FBInstantTest, WithoutThePageEveryCallIsInertAndOnlyPurchasesAreLogged) {
  FBInstantPlugin::Initialize();
  auto* receiver = FBInstantPlugin::fBInstantObject();
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(receiver->gameObject()->name(), "FBInstantObject");
  // A repeated start must keep the receiver, since page messages are addressed to one named
  // object.
  FBInstantPlugin::Initialize();
  EXPECT_EQ(FBInstantPlugin::fBInstantObject(), receiver) << "one receiver";

  int raised = 0;
  auto ready = FBInstantPlugin::OnRewardedAdReadyEvent().Connect([&] { ++raised; });
  bool paid = false, failed = false;
  // Without a page neither callback runs, not even the one for failure, so a caller cannot rely on
  // being told.
  FBInstantPlugin::PurchaseProduct("coins", [&](const FBIGPurchase&) { paid = true; }, [&] { failed = true; });
  FBInstantPlugin::FinishTransaction("t-1");
  FBInstantPlugin::LoadRewardAd("placement");
  FBInstantPlugin::ShowRewardAd();
  // Leaves time for a late answer or event before the checks that nothing happened.
  Advance(5);
  EXPECT_TRUE(log_.Contains("FBInstantPlugin::PurchaseProduct coins"));
  EXPECT_TRUE(log_.Contains("FBInstantPlugin::FinishTransaction t-1"));
  EXPECT_FALSE(paid || failed);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(InstantGamesPage::Calls().empty());
}

TEST_F(FBInstantTest, AdMessagesRaiseTheEventOfTheirStem) {
  OpenPage();
  EXPECT_TRUE(log_.Contains("FBInstantObject - Initialized"));
  std::vector<std::string> heard;
  std::vector<platform::Connection> connections;
  // Keeps the connection and records the given name when the event fires. The name is captured by
  // value because the parameter is gone by then, the list by reference because it is shared.
  auto hear = [&](platform::Event<>& e, const char* name) { connections.push_back(e.Connect([&heard, name] { heard.push_back(name); })); };
  hear(FBInstantPlugin::OnInterstitialAdReadyEvent(), "inter ready");
  hear(FBInstantPlugin::OnRewardedAdShowFailedEvent(), "reward show failed");
  hear(FBInstantPlugin::OnRewardInterLoadFailedEvent(), "rwd inter load failed");
  // "Loaded" in a message arrives as the "Ready" event; the two failure messages keep their
  // wording.
  InstantGamesPage::Send("OnInterstitialAdLoaded");
  InstantGamesPage::Send("OnRewardedAdShowFailed");
  InstantGamesPage::Send("OnRewardInterLoadFailed");
  // None of the three listeners may react to the banner message, yet it is still logged.
  InstantGamesPage::Send("OnBannerShowed");
  EXPECT_EQ(heard, (std::vector<std::string>{"inter ready", "reward show failed", "rwd inter load failed"}));
  EXPECT_TRUE(log_.Contains("FBInstantObject - OnRewardedAdShowFailed"));
  EXPECT_TRUE(log_.Contains("FBInstantObject - OnBannerShowed"));
}

TEST_F(FBInstantTest, GraphAnswersReachTheirQuerysLatestCallbackOnce) {
  OpenPage(false);
  std::vector<std::string> answers;
  // Exactly one side is expected to be filled: a result on success, otherwise an error text.
  FBInstantPlugin::Graph("/q", [&](const auto& result, const auto& error) {
    answers.push_back(result ? "result " + *result : "error " + error.value_or(""));
  });
  // No callback waits for this query, so the answer is dropped and must not reach the one for
  // "/q".
  InstantGamesPage::Send("OnGraphCallbackDone", "/other|x");
  // The text before the first bar names the query. Of the remaining "a|b" the callback gets "a",
  // so a result that contains a bar arrives shortened.
  InstantGamesPage::Send("OnGraphCallbackDone", "/q|a|b");
  // The previous answer used up the callback, so a second one for the same query finds nobody.
  InstantGamesPage::Send("OnGraphCallbackDone", "/q|again");
  EXPECT_EQ(answers, (std::vector<std::string>{"result a"})) << "cut at the first bar, used once";

  // The query has to be registered anew, as its earlier callback is spent.
  FBInstantPlugin::Graph("/q", [&](const auto&, const auto& error) { answers.push_back("error " + error.value_or("")); });
  InstantGamesPage::Send("OnGraphCallbackError", "/q|denied");
  EXPECT_EQ(answers.back(), "error denied");
}

TEST_F(FBInstantTest, TheProfileOfTheLaterRequestOnly) {
  OpenPage();
  InstantGamesPage::SetGraphAnswer(FBInstantPlugin::kMyProfileQuery,
                                   R"({"id":"42","name":"Ana","picture":{"data":{"height":128,"width":128,"is_silhouette":false,"url":"https://p/a.png"}}})");
  // Both requests ask the same query, and a query keeps its latest callback. The second call thus
  // displaces the first, whose task stays pending; code that awaits the earlier one would not go
  // on.
  auto first = FBInstantPlugin::GetMyProfile();
  auto second = FBInstantPlugin::GetMyProfile();
  Advance(1);
  EXPECT_FALSE(first.IsCompleted());
  ASSERT_TRUE(second.IsCompleted());
  const auto profile = second.Result();
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->name, "Ana");
  EXPECT_EQ(profile->picture.data.width, 128);
  EXPECT_EQ(profile->picture.data.url, "https://p/a.png");

  // Closing drops the stored Graph answer, so the profile query now fails.
  InstantGamesPage::Close();
  InstantGamesPage::Open(kSecret);  // a page that knows no profile answers with an error
  auto failed = FBInstantPlugin::GetMyProfile();
  Advance(1);
  ASSERT_TRUE(failed.IsCompleted());
  // A failed query still completes the task, with an empty profile and a logged error, so callers
  // check the value instead of catching an exception.
  EXPECT_FALSE(failed.Result().has_value());
  EXPECT_FALSE(log_.errors().empty());
}

TEST_F(FBInstantTest, AProductIsDescribedWithItsLastUnconsumedSignedPurchase) {
  zelko::FBIGProduct product;
  product.productID = "coins";
  product.price = "$0.99";
  product.priceAmount = 0.99;
  product.priceCurrencyCode = "USD";
  product.title = "Coins";
  auto consumed = Purchase("coins", "t-3");
  consumed.isConsumed = true;
  const auto forged = Purchase("coins", "t-4", "guessed-secret");
  const auto other = Purchase("gems", "t-5");
  // Traced through the list: t-1 fits, t-2 fits and replaces it, t-3 is consumed, t-4 has a wrong
  // signature and t-5 is for gems. That leaves t-2, although three entries follow it.
  const auto described = zelko::RetreiveProductService::Describe(
      {product}, {Purchase("coins", "t-1"), Purchase("coins", "t-2"), consumed, forged, other});
  ASSERT_EQ(described.size(), 1u);
  EXPECT_EQ(described[0].storeSpecificId, "coins");
  EXPECT_EQ(described[0].metadata.localizedPriceString, "$0.99");
  EXPECT_EQ(described[0].metadata.localizedPrice, "0.99");
  EXPECT_EQ(described[0].metadata.localizedTitle, "Coins");
  EXPECT_EQ(described[0].transactionId, "t-2");
  // The receipt is the signed request itself. Signing the same purchase again gives the same text,
  // which is what makes this comparison possible.
  EXPECT_EQ(described[0].receipt, Purchase("coins", "t-2").signedRequest);
  EXPECT_TRUE(log_.Contains("t-4 of coins refused"));

  product.productID = "plain";
  const auto bare = zelko::RetreiveProductService::Describe({product}, {});
  // With no purchase the receipt is absent, not an empty text, while the transaction id is empty.
  EXPECT_FALSE(bare[0].receipt.has_value());
  EXPECT_TRUE(bare[0].transactionId.empty());
}

// Starts from a purchase that passes and changes one thing per case, so a wrong result points at
// the single check concerned.
TEST_F(FBInstantTest, OnlyAPurchaseSignedWithTheAppSecretForItsProductAndTokenIsTaken) {
  auto tampered = Purchase("coins", "t-1");
  tampered.productID = "gems";  // the record says another product than the signed payload
  auto swapped = Purchase("coins", "t-1");
  // The record now names another token than the signed payload, which would let one payment count
  // for a second transaction.
  swapped.purchaseToken = "t-2";
  auto cut = Purchase("coins", "t-1");
  // A signed request has the form signature, dot, payload. This keeps what stands before the dot.
  cut.signedRequest = cut.signedRequest.substr(0, cut.signedRequest.find('.'));
  auto noSignature = Purchase("coins", "t-1");
  // The reverse cut: the dot and the payload remain, with nothing in front of them.
  noSignature.signedRequest = "." + noSignature.signedRequest.substr(noSignature.signedRequest.find('.') + 1);
  auto otherAlgorithm = Purchase("coins", "t-1");
  // Signed with the right secret, so the signature itself matches; the refusal has to come from
  // the algorithm named in the payload.
  otherAlgorithm.signedRequest =
      InstantGamesPage::Sign({{"algorithm", "none"}, {"product_id", "coins"}, {"purchase_token", "t-1"}}, kSecret);
  const struct {
    const char* name;
    FBIGPurchase purchase;
    bool taken;
  } cases[] = {
      {"signed", Purchase("coins", "t-1"), true},
      {"another secret", Purchase("coins", "t-1", "other"), false},
      {"another product", tampered, false},
      {"another token", swapped, false},
      {"no payload", cut, false},
      {"no signature", noSignature, false},
      {"another algorithm", otherAlgorithm, false},
      {"unsigned", FBIGPurchase{}, false},
  };
  // RefusalOf gives a reason or nothing, so "taken" means that no reason came back.
  for (const auto& c : cases) EXPECT_EQ(!FBInstantPlugin::RefusalOf(c.purchase).has_value(), c.taken) << c.name;

  // Without the secret nothing can be verified. A purchase that passed a moment ago must then be
  // refused, not waved through.
  platform::BuildSettings::SetForTesting(FBInstantPlugin::kAppSecretSetting, std::nullopt);
  EXPECT_TRUE(FBInstantPlugin::RefusalOf(Purchase("coins", "t-1")).has_value()) << "nothing to check with: refused";
}

TEST_F(FBInstantTest, TheStoreModuleBuysThroughThePageAndRefusesAForgedSuccess) {
  OpenPage(false);
  auto module = zelko::FBIGPurchasingModule::Instance();
  module->Configure();
  EXPECT_EQ(module->storeName(), "FBIGStore");
  auto* store = module->store();
  RecordingCallback biller;
  // Hands over the callback that all later reports go to and makes this store the one the plugin
  // passes page messages to.
  store->Initialize(&biller);
  EXPECT_EQ(FBInstantPlugin::store(), store);
  EXPECT_EQ(store->GetLastStoreSpecificPurchaseErrorCode(), platform::kStoreSpecificErrorUnknown);

  store->Purchase({"coins", platform::StoreProductType::Consumable}, "payload");
  // The page is asked for the product id; the developer payload given to Purchase is not this
  // argument.
  EXPECT_EQ(InstantGamesPage::Calls().back().argument, "coins");
  const auto forged = Purchase("coins", "t-9", "guessed");
  // The page reports a success, but the signature was made with another secret. The store turns it
  // into a failure, so nothing is granted.
  InstantGamesPage::Send("PurchaseSuccess", zelko::SerializeHelper::Serialize(forged));
  EXPECT_EQ(biller.heard, (std::vector<std::string>{"failed coins PurchasingUnavailable"}));
  EXPECT_TRUE(log_.Contains("PurchaseSuccess refused"));

  store->Purchase({"coins", platform::StoreProductType::Consumable}, "");
  // The same success is sent twice for one waiting purchase. The first uses up the wait, so the
  // product is not paid out again; with the earlier failure that makes two reports.
  InstantGamesPage::Send("PurchaseSuccess", zelko::SerializeHelper::Serialize(Purchase("coins", "t-1")));
  InstantGamesPage::Send("PurchaseSuccess", zelko::SerializeHelper::Serialize(Purchase("coins", "t-1")));
  EXPECT_EQ(biller.heard.back(), "paid coins t-1") << "an answer without a purchase waiting goes nowhere";
  EXPECT_EQ(biller.heard.size(), 2u);

  store->Purchase({"coins", platform::StoreProductType::Consumable}, "");
  // The page's own reason is logged, while the purchasing layer gets the general
  // PurchasingUnavailable without a message.
  InstantGamesPage::Send("PurchaseFailed", "USER_INPUT");
  EXPECT_EQ(biller.heard.back(), "failed coins PurchasingUnavailable");
  EXPECT_TRUE(log_.Contains("FBInstantObject - PurchaseFailed - USER_INPUT"));

  // Forgets the purchase calls, so that the count below covers finishing alone.
  InstantGamesPage::ClearCalls();
  store->FinishTransaction({"sword", platform::StoreProductType::NonConsumable}, "t-7");
  EXPECT_TRUE(InstantGamesPage::Calls().empty()) << "a non-consumable is never consumed";
  // Finishing a consumable asks the page to consume it by purchase token, not by product id.
  store->FinishTransaction({"coins", platform::StoreProductType::Consumable}, "t-1");
  ASSERT_EQ(InstantGamesPage::Calls().size(), 1u);
  EXPECT_EQ(InstantGamesPage::Calls()[0].function, "ConsumePurchaseJS");
  EXPECT_EQ(InstantGamesPage::Calls()[0].argument, "t-1");
}

TEST_F(FBInstantTest, ProductsComeBackFromThePage) {
  OpenPage();
  auto module = zelko::FBIGPurchasingModule::Instance();
  module->Configure();
  RecordingCallback biller;
  module->store()->Initialize(&biller);
  module->store()->RetrieveProducts({{"coins", platform::StoreProductType::Consumable}});
  // The requested definitions are kept at once; the descriptions follow when the main-thread queue
  // is drained.
  EXPECT_EQ(module->store()->productDefitions().size(), 1u);
  Pump();
  ASSERT_EQ(biller.products.size(), 1u);
  EXPECT_EQ(biller.products[0].storeSpecificId, "coins");
  EXPECT_EQ(biller.products[0].metadata.isoCurrencyCode, "USD");
  // The list held one product before, so finding it empty shows that the callback ran again and
  // replaced it, instead of the bad message being ignored.
  InstantGamesPage::Send("RetrieveProducts", "not json");
  EXPECT_TRUE(biller.products.empty()) << "an unreadable list is an empty one";
}

}  // namespace
}  // namespace online_test
