// The invites, review and update screen: the player's invite link and its sharing, friends who open
// it (written as their app writes on the same local stand-in), the count and the reward it reaches,
// the claim; the store's review card with its fallback to the store page; and the store's flexible
// and immediate updates with their download.
#include <string>

#include <nlohmann/json.hpp>

#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "core/boot/AuthenticateUser.h"
#include "online/GameRating.h"
#include "online/GameSocial.h"
#include "online/GameUpdator.h"
#include "platform/AppUpdate.h"
#include "platform/Device.h"
#include "platform/InAppReview.h"
#include "platform/ShareSheet.h"
#include "platform/Task.h"
#include "platform/firebase/Firestore.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressIndicator.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserSocialData.h"
#include "ui/widgets/UIGameUpdateProgressor.h"

namespace content {
namespace {

namespace fb = platform::firebase;
using platform::Ref;

// Makes text such as "3 invites: 50 Coin, 2 Key": the count takes the singular for exactly 1, then
// the currencies are joined by commas. The amount shown is the lower bound of its range, cut to a
// whole number, so 12.9 reads as 12.
std::string RewardText(const zelko::InviteReward& reward) {
  std::string text = std::to_string(reward.require) + (reward.require == 1 ? " invite: " : " invites: ");
  std::string parts;
  // A reward without details and a null currency entry are both passed over. If nothing is left,
  // the text ends in "a reward" instead of stopping after the colon.
  if (reward.rewardDetail)
    for (const auto& currency : reward.rewardDetail->currencies)
      if (currency)
        parts += (parts.empty() ? "" : ", ") + std::to_string(static_cast<int>(currency->amount.min)) + " " +
                  currency->DisplayName();
  return text + (parts.empty() ? "a reward" : parts);
}

// The button handlers change state held by the online classes or by this board, and Update() turns
// that state into text every frame. A new action therefore seldom needs to touch a label itself;
// the exception is `claimed`, which GetLink() and Claim() write directly.
class InvitesBoard : public platform::Component {
 public:
  // The builder at the end of the file fills these after AddComponent, so a reference can still be
  // empty when a method runs. Code here goes through get() and a null check before using one.
  Ref<platform::Text> link, shared, count, reward, coins, claimed;
  Ref<platform::Text> review, update;
  Ref<platform::Button> claim, install;
  // Flipped by the Refuse button and read at the next Review(), so a flip does not affect a card
  // already asked for.
  bool refuseCard = false;

  // The handlers write updateText_ and leave the label to Update(). They capture a bare `this`, so
  // they must not run once the board is gone; that is why their connections are kept in events_
  // and dropped in OnDisable().
  void OnEnable() override {
    using zelko::GameUpdator;
    // Starts from an empty list, so enabling the board again does not pile a second set of
    // connections on the first.
    events_.clear();
    events_.push_back(GameUpdator::OnUpdateStarted().Connect([this](const zelko::AppUpdateRequest&) {
      updateText_ = "The store starts the download";
    }));
    // Any status other than Pending reads as a running download. Progress is a fraction from 0 to
    // 1 and its percentage is cut, not rounded: 0.456 becomes 45.6 and shows "45%".
    events_.push_back(GameUpdator::OnUpdateProgress().Connect([this](const zelko::AppUpdateRequest& r) {
      updateText_ = r.Status == zelko::AppUpdateStatus::Pending
                        ? "Waiting for the store"
                        : "Downloading " + std::to_string(static_cast<int>(r.DownloadProgress * 100)) + "%";
    }));
    // Completion covers failure too: whatever status arrives other than Downloaded is shown as a
    // failed download.
    events_.push_back(GameUpdator::OnUpdateCompleted().Connect([this](const zelko::AppUpdateRequest& r) {
      updateText_ = r.Status == zelko::AppUpdateStatus::Downloaded ? "Downloaded" : "The download failed";
    }));
    // Listening here keeps a finished download waiting for the Install button.
    events_.push_back(GameUpdator::OnAskForInstallUpdate().Connect([this](const zelko::AppUpdateRequest&) {
      updateText_ = "Downloaded: ready to install";
    }));
  }
  void OnDisable() override { events_.clear(); }

  // Reads everything afresh each frame, so results of unawaited calls and of other code appear
  // without a callback to this board. Set() keeps this cheap by skipping labels whose text is
  // unchanged.
  void Update() override {
    const std::string own = zelko::UserSocialData::InviteLink();
    Set(link, own.empty() ? "No link yet" : own);
    // The last entry is the one described; an empty target means the share named no particular
    // app.
    const auto& sheets = platform::ShareSheet::Shared();
    Set(shared, sheets.empty() ? "Nothing shared yet"
                               : "Shared " + std::to_string(sheets.size()) + "x, last to " +
                                     (sheets.back().target.empty() ? std::string("any app") : sheets.back().target));
    Set(count, "Friends counted: " + std::to_string(zelko::GameSocial::InviteCount()) + ", waiting: " +
                   std::to_string(waiting_));
    // One lookup decides both the text and the button, so Claim can be pressed just while a reward
    // is there to be described.
    const auto picked = zelko::GameSocial::InviteReward();
    Set(reward, picked ? "Reached " + RewardText(*picked) : "No reward to claim");
    if (auto* b = claim.get()) b->set_interactable(picked != nullptr);
    // A currency that is not found counts as 0, and a fractional value loses its fraction.
    const auto coin = zelko::UserCurrency::Get("Coin");
    Set(coins, "Coin " + std::to_string(coin ? static_cast<long long>(coin->Value()) : 0));
    const auto& opened = platform::Device::openedURLs();
    Set(review, "Cards shown: " + std::to_string(platform::ReviewManager::CardsShown()) +
                    (opened.empty() ? std::string() : ", opened " + opened.back()));
    // An install outranks the download text: once the count is above 0, later changes to
    // updateText_ stay hidden for as long as it remains so.
    const int installs = platform::AppUpdateManager::Installs();
    Set(update, installs > 0 ? "Installed " + std::to_string(installs) + "x: the game restarts" : updateText_);
    if (auto* b = install.get()) b->set_interactable(zelko::GameUpdator::UpdateWaiting());
  }

  // Success writes nothing here, because Update() picks the link up from UserSocialData. A failure
  // is caught and shown on the `claimed` label, which the next claim overwrites.
  void GetLink() {
    StartCoroutine([this]() -> platform::Task<void> {
      try {
        co_await zelko::GameSocial::GetOrCreateInviteLink();
      } catch (const std::exception& e) {
        Set(claimed, std::string("No link: ") + e.what());
      }
    });
  }
  // Without a link this does nothing, so GetLink() has to succeed first. Neither share is awaited,
  // and this method does not learn how it ended.
  void ShareLink(bool messenger) {
    const std::string url = zelko::UserSocialData::InviteLink();
    if (url.empty()) return;
    const std::string text = "Play LumeraVox with me!";
    if (messenger)
      zelko::GameSocial::ShareViaMessenger(text, url).Forget();
    else
      zelko::GameSocial::Share(text, url).Forget();
  }
  // What a friend's app writes when it opens through the player's link.
  void FriendJoins() {
    // The record goes under the player's own id, so a user must exist by now; the builder creates
    // one before the button does.
    const std::string own = zelko::UserData::UserId();
    nlohmann::json record = nlohmann::json::object();
    // A fresh random suffix makes repeated presses stand for different friends.
    record["InvitedId"] = "friend" + fb::RandomId(12);
    fb::FirebaseFirestore::Collection(zelko::GameSocial::InviteRewardsCollection)
        .Document(own)
        .Collection(zelko::GameSocial::kListCollection)
        .AddAsync(std::move(record))
        .Forget();
    // Raised at once, without waiting for the write to finish. It is a local tally of presses, not
    // a number read back from the collection.
    ++waiting_;
  }
  // The tally is cleared after the check returns. If the check throws, that line is not reached
  // and the waiting number stays on screen.
  void Count() {
    StartCoroutine([this]() -> platform::Task<void> {
      co_await zelko::GameSocial::CheckRewardByInviteLink();
      waiting_ = 0;
    });
  }
  // The description is made before claiming, because afterwards InviteReward() may give another
  // reward or none, and the message has to name the one just claimed.
  void Claim() {
    const auto picked = zelko::GameSocial::InviteReward();
    if (!picked) return;
    const std::string what = RewardText(*picked);
    Set(claimed, zelko::GameSocial::ClaimInviteReward() ? "Claimed " + what : "Nothing claimed");
  }
  // The outcome is set on every press, NoError included; otherwise a refusal chosen earlier would
  // stay in force after the switch is turned back. It must be set before Show() launches the card.
  void Review() {
    platform::ReviewManager::FailLaunches(refuseCard ? platform::ReviewErrorCode::ErrorLaunchingFlow
                                                     : platform::ReviewErrorCode::NoError);
    zelko::GameRating::Show();
  }
  // The offer is placed before the coroutine asks for update info, since that query is what should
  // find it. From there both kinds of update report through the events connected in OnEnable().
  void OfferAndRun(bool immediate) {
    platform::AppUpdateManager::Offer offer;
    // The hint at the bottom of the update card states these 2 days in words; change both
    // together.
    offer.knownFor = platform::TimeSpan::FromDays(2);
    platform::AppUpdateManager::OfferUpdate(offer);
    updateText_ = "Asking the store";
    StartCoroutine([this, immediate]() -> platform::Task<void> {
      auto manager = std::make_shared<platform::AppUpdateManager>();
      const auto info = co_await manager->GetAppUpdateInfo();
      // Missing info and every availability other than UpdateAvailable end here, before an update
      // is started.
      if (!info || info->availability != platform::UpdateAvailability::UpdateAvailable) {
        updateText_ = "No update offered";
        co_return;
      }
      auto* updator = zelko::GameUpdator::Ins();
      if (immediate)
        co_await updator->StartImmediateUpdate(manager, *info);
      else
        co_await updator->StartFlexibleUpdate(manager, *info);
    });
  }

 private:
  // Ignores an empty reference and leaves equal text alone, which matters because Update() calls
  // it for many labels every frame.
  static void Set(const Ref<platform::Text>& label, const std::string& text) {
    if (auto* l = label.get(); l && l->text() != text) l->set_text(text);
  }
  int waiting_ = 0;
  // Written by OfferAndRun() and the update events; Update() shows it while no install is counted.
  std::string updateText_ = "No update running";
  std::vector<platform::Connection> events_;
};

// A label with no text yet, spanning the card's 616 units of inner width from the left margin of
// 28.
platform::Text* Muted(const std::string& name, platform::GameObject* card, float top, int size = 24) {
  return kit::Caption(name, card, 28, top, {616, 40}, "", size, platform::TextAnchor::MiddleLeft, kit::kMuted);
}

// The constant exists so that its initialiser calls Register during static initialisation; the
// lambda is the builder that fills the screen's body.
const bool registered = ScreenList::Register("invites", "Invites, review and update", [](platform::GameObject* body) {
  // Comes first because the board reads the user's id, link and currency.
  zelko::AuthenticateUser::CreateOfflineUser();
  // The height must hold all four cards: the last starts at 1106 and is 470 high, so it ends at
  // 1576 and leaves 44 below.
  platform::RectTransform* content = kit::VerticalScroll(body, 1620);
  auto* c = content->gameObject();
  auto* board = body->AddComponent<InvitesBoard>();
  const Ref<InvitesBoard> self(board);
  // Turns a method without arguments into a click handler that does nothing if the board is gone.
  // ShareLink() and OfferAndRun() take a bool, so their buttons have their own lambdas.
  const auto on = [self](void (InvitesBoard::*call)()) {
    return [self, call] {
      if (auto* b = self.get()) (b->*call)();
    };
  };

  auto* linkCard = kit::Card("Link", c, 24, 290, "Your invite link");
  // A link is one long word: small enough to fit the card.
  board->link = Ref<platform::Text>(kit::Caption("Url", linkCard, 28, 66, {616, 44}, "", 19));
  kit::Pill("GetLink", linkCard, 28, 120, {196, 72}, "Get link", on(&InvitesBoard::GetLink));
  kit::Pill("Share", linkCard, 238, 120, {196, 72}, "Share", [self] {
    if (auto* b = self.get()) b->ShareLink(false);
  });
  kit::Pill("Messenger", linkCard, 448, 120, {196, 72}, "Messenger", [self] {
    if (auto* b = self.get()) b->ShareLink(true);
  });
  board->shared = Ref<platform::Text>(Muted("Shared", linkCard, 210));

  auto* friends = kit::Card("Friends", c, 338, 420, "Friends and rewards");
  board->count = Ref<platform::Text>(kit::Caption("Count", friends, 28, 66, {616, 44}, "", 28));
  kit::Pill("FriendJoins", friends, 28, 120, {300, 72}, "A friend joins", on(&InvitesBoard::FriendJoins));
  kit::Pill("CountInvites", friends, 344, 120, {300, 72}, "Count invites", on(&InvitesBoard::Count));
  board->reward = Ref<platform::Text>(kit::Caption("Reward", friends, 28, 210, {616, 44}, "", 26));
  board->claim = Ref<platform::Button>(kit::Pill("Claim", friends, 28, 266, {300, 72}, "Claim", on(&InvitesBoard::Claim)));
  board->coins = Ref<platform::Text>(
      kit::Caption("Coins", friends, 344, 266, {300, 72}, "", 28, platform::TextAnchor::MiddleLeft, kit::kGold));
  board->claimed = Ref<platform::Text>(Muted("Claimed", friends, 356));

  auto* reviewCard = kit::Card("Review", c, 782, 300, "Review");
  kit::Pill("AskReview", reviewCard, 28, 70, {300, 72}, "Ask for a review", on(&InvitesBoard::Review));
  auto* refuse = kit::Pill("Refuse", reviewCard, 344, 70, {300, 72}, "Card works");
  // The button keeps a reference to itself to rewrite its own caption. The first tap turns refusal
  // on and shows "Card refused", the second restores "Card works".
  refuse->onClick.Add([self, label = Ref<platform::Button>(refuse)] {
    auto* b = self.get();
    if (!b) return;
    b->refuseCard = !b->refuseCard;
    if (auto* button = label.get())
      if (auto* text = button->gameObject()->GetComponentInChildren<platform::Text>())
        text->set_text(b->refuseCard ? "Card refused" : "Card works");
  });
  board->review = Ref<platform::Text>(Muted("Outcome", reviewCard, 170));
  kit::Caption("Hint", reviewCard, 28, 224, {616, 50}, "A refused card opens the store page instead.", 22,
               platform::TextAnchor::MiddleLeft, kit::kMuted);

  auto* updateCard = kit::Card("Update", c, 1106, 470, "App update");
  kit::Pill("Flexible", updateCard, 28, 70, {300, 72}, "Flexible update", [self] {
    if (auto* b = self.get()) b->OfferAndRun(false);
  });
  kit::Pill("Immediate", updateCard, 344, 70, {300, 72}, "Immediate update", [self] {
    if (auto* b = self.get()) b->OfferAndRun(true);
  });
  const kit::ProgressBar bar = kit::Progress(updateCard, 28, 170, {616, 48});
  auto* progress = bar.object;
  auto* indicator = bar.indicator;
  // The bar is left to this component, which gets the indicator to move; the board handles just
  // the status text beneath it.
  progress->AddComponent<UIGameUpdateProgressor>()->progressor = Ref<platform::ProgressIndicator>(indicator);
  board->update = Ref<platform::Text>(kit::Caption("Status", updateCard, 28, 236, {616, 44}, "", 26));
  // The click needs no board, as InstallUpdate() is static. The reference is kept so that Update()
  // can enable the button while an update waits.
  board->install = Ref<platform::Button>(kit::Pill("Install", updateCard, 28, 300, {300, 72}, "Install",
                                                   [] { zelko::GameUpdator::InstallUpdate(); }));
  kit::Caption("Hint", updateCard, 28, 392, {616, 50}, "The store knows of the update for 2 days.", 22,
               platform::TextAnchor::MiddleLeft, kit::kMuted);
});

}  // namespace
}  // namespace content
