#include "online/GameSocial.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/FirebaseManager.h"
#include "definitions/RewardAsset.h"
#include "platform/firebase/DynamicLinks.h"
#include "platform/firebase/Firestore.h"
#include "player/CoreHandler.h"
#include "player/PlayerCloudTest.h"
#include "player/UserData.h"
#include "support/LoopbackServer.h"

namespace game_social_test {
namespace {

namespace fb = platform::firebase;
using zelko::GameSocial;

// The app opened through a link, as the core handler's Init meets it during the boot.
class GameSocialTest : public cloud_test::PlayerCloudTest {
 protected:
  void WriteInviteRewards(int count) {
    zelko::RewardAsset asset;
    for (int i = 0; i < count; ++i) {
      auto reward = std::make_shared<zelko::InviteReward>();
      reward->require = i + 1;
      asset.inviteRewards.push_back(reward);
    }
    Write("RewardAsset", asset);
  }
  void OpenWith(const std::string& url) {
    fb::DynamicLinks::OpenWithLink(url);
    zelko::FirebaseManager::Init();
    ASSERT_TRUE(test_support::StepUntil([] { return zelko::FirebaseManager::ReceivedDynamicLink().has_value(); }));
    zelko::UserData::set_UserId("me");
  }
  // The records under the inviter, by their InvitedId.
  std::vector<std::string> Invited(const std::string& inviter) {
    auto task = fb::FirebaseFirestore::Collection("Invite-Rewards").Document(inviter).Collection("List").GetSnapshotAsync();
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    std::vector<std::string> out;
    for (const auto& doc : task.Result()) out.push_back(doc.data.value("InvitedId", ""));
    return out;
  }
  // Lets the started writes land.
  void Settle() { Advance(0.5, 0.05); }

  test_support::LogCapture log_;
};

TEST_F(GameSocialTest, TheBootRecordsTheInviteUnderTheInviterEachTimeTheLinkOpensTheApp) {
  WriteInviteRewards(2);
  OpenWith("https://lumeravox.page.link/?inviteby=inviter1");
  zelko::CoreHandler::Ins()->Init();
  Settle();
  EXPECT_EQ(Invited("inviter1"), (std::vector<std::string>{"me"}));
  GameSocial::CheckInvitedByInviteLink();  // nothing marks the link as used
  Settle();
  EXPECT_EQ(Invited("inviter1"), (std::vector<std::string>{"me", "me"}));
  // (The boot's other design data is missing here and logged as such.)
  for (const auto& error : log_.errors())
    if (error.find("Asset") == std::string::npos) ADD_FAILURE() << error;
}

TEST_F(GameSocialTest, NothingIsWrittenWithoutAnInviteOrRewardsOrForAnInviterThatNamesAnotherPath) {
  struct Case {
    const char* url;
    int rewards;
    const char* logged;  // "" for silence
  };
  for (const Case& c : {Case{"https://lumeravox.page.link/promo", 2, ""},
                        Case{"https://lumeravox.page.link/?utm=x", 2, ""},
                        Case{"https://lumeravox.page.link/?inviteby=inviter1", 0, "========> No Invite Rewards"},
                        Case{"https://lumeravox.page.link/?inviteby=inviter1/List/forged", 2, "no usable inviter"},
                        Case{"https://lumeravox.page.link/?inviteby=..", 2, "no usable inviter"}}) {
    SCOPED_TRACE(c.url);
    platform::Application::Reset();
    log_.Clear();
    WriteInviteRewards(c.rewards);
    OpenWith(c.url);
    GameSocial::CheckInvitedByInviteLink();
    Settle();
    EXPECT_TRUE(Invited("inviter1").empty());
    if (*c.logged)
      EXPECT_TRUE(log_.Contains(c.logged));
    else
      EXPECT_FALSE(log_.Contains("nvite"));
  }
}

}  // namespace
}  // namespace game_social_test
