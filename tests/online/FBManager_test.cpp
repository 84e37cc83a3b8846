// The Facebook bridge: initialisation and activation, the login with its four read permissions and
// the profile that follows it, pictures through the Graph and a download, the friend list, and how
// failed, cancelled or empty answers end.
#include <gtest/gtest.h>

#include "online/FBManager.h"
#include "platform/Texture.h"
#include "platform/analytics/FacebookSdk.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace online_test {
namespace {

using platform::analytics::FacebookSdk;
using platform::signin::ProviderAnswer;
using zelko::FBManager;

// Fay is the player who logs in, Gus and Hal are the other users the Graph knows. Gus has no
// picture address, which gives the tests their empty ImgUrl. The addresses set here are only
// compared as text; the download test gives Hal again with an address that a server answers.
class FBManagerTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FacebookSdk::SetUser({"1001", "Fay", "fay@example.com", "http://127.0.0.1:1/fay.png"});
    FacebookSdk::AddGraphUser({"1002", "Gus", "", ""});
    FacebookSdk::AddGraphUser({"1003", "Hal", "", "http://127.0.0.1:1/hal.png"});
  }
  // Init only starts the initialisation, and Initialized turns true in the following step. Without
  // the Step the test would get an instance that is not ready yet.
  FBManager* Started() {
    FBManager::Ins()->Init();
    Step();
    return FBManager::Ins();
  }
  // Steps the engine until the task has completed and then takes its result. The check is an
  // EXPECT because ASSERT cannot be used in a function that returns a value, so after a timeout
  // Result is still called.
  template <class T>
  T Await(platform::Task<T> task) {
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    return task.Result();
  }
};

TEST_F(FBManagerTest, InitialisesOnceAndReportsEachActivation) {
  int raised = 0;
  auto connection = FBManager::OnInitialized().Connect([&] { ++raised; });
  FBManager::Ins()->Init();
  EXPECT_FALSE(FBManager::Initialized());
  Step();
  EXPECT_TRUE(FBManager::Initialized());
  // The second Init counts as another activation, hence 2 activations, but OnInitialized is not
  // raised again.
  FBManager::Ins()->Init();
  Step();
  EXPECT_EQ(raised, 1) << "a second Init raises nothing";
  EXPECT_EQ(FacebookSdk::Activations(), 2);

  platform::Application::Reset();
  // Reset clears the SDK's count, which is why 0 activations are expected below after the 2 above.
  // The counter raised is a local of the test and has to be cleared by hand.
  raised = 0;
  auto again = FBManager::OnInitialized().Connect([&] { ++raised; });
  FacebookSdk::SetInitFails(true);
  FBManager::Ins()->Init();
  Step();
  EXPECT_TRUE(log_.Contains("Failed to Initialize the Facebook SDK"));
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(FacebookSdk::Activations(), 0);
}

TEST_F(FBManagerTest, TheLoginAsksForTheFourReadPermissionsAndReadsTheOwnProfile) {
  auto* facebook = Started();
  EXPECT_FALSE(facebook->IsLoggedIn());
  EXPECT_FALSE(facebook->MyProfile());
  EXPECT_TRUE(Await(facebook->Login()));
  EXPECT_TRUE(facebook->IsLoggedIn());
  // The four permissions asked for are all read permissions, so the right to publish stays absent
  // even after a successful login.
  EXPECT_FALSE(facebook->HavePublishActions());
  ASSERT_TRUE(facebook->CurrentAccessToken());
  // The vectors are compared element by element, so the order of the permissions counts as well as
  // their number.
  EXPECT_EQ(facebook->CurrentAccessToken()->Permissions,
            (std::vector<std::string>{"public_profile", "email", "user_friends", "gaming_user_picture"}));
  ASSERT_TRUE(facebook->MyProfile()) << "the profile is read before the login answers";
  EXPECT_EQ(facebook->MyProfile()->Id, "1001");
  EXPECT_EQ(facebook->MyProfile()->Name, "Fay");
  EXPECT_EQ(facebook->MyProfile()->ImgUrl, "http://127.0.0.1:1/fay.png");
  // The user id, the permission names and the token must stay out of the log, so every captured
  // line is searched for them. The token may be dereferenced here because of the ASSERT above.
  for (const auto& line : log_.lines()) {
    EXPECT_EQ(line.text.find("1001"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("user_friends"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(facebook->CurrentAccessToken()->TokenString), std::string::npos) << line.text;
  }
}

TEST_F(FBManagerTest, FailedLoginsGiveFalseAndAFailedProfileKeepsTheLastOne) {
  auto* facebook = Started();
  struct Case {
    ProviderAnswer answer;
    std::string logged;
  };
  // A refusal by the user and a failure of the service both complete the task with false; only the
  // log text tells them apart.
  for (const Case& c : {Case{ProviderAnswer::Refuse, "Login: Cancelled"}, Case{ProviderAnswer::Fail, "Login: Login failed"}}) {
    FacebookSdk::SetAnswer(FacebookSdk::Operation::Login, c.answer);
    EXPECT_FALSE(Await(facebook->Login())) << c.logged;
    EXPECT_TRUE(log_.Contains(c.logged));
  }
  // The loop leaves the login answer on Fail, so it has to be put back before a login can succeed
  // and store the profile that the next part relies on.
  FacebookSdk::SetAnswer(FacebookSdk::Operation::Login, ProviderAnswer::Normal);
  ASSERT_TRUE(Await(facebook->Login()));
  // Only the Graph fails now. The second login still gives true, its profile request logs the
  // error under its own name, and Fay's profile from the first login remains.
  FacebookSdk::SetAnswer(FacebookSdk::Operation::Graph, ProviderAnswer::Fail);
  EXPECT_TRUE(Await(facebook->Login())) << "a failed profile request does not fail the login";
  EXPECT_TRUE(log_.Contains("GetMyInfoAsync: (#2) Service temporarily unavailable"));
  ASSERT_TRUE(facebook->MyProfile());
  EXPECT_EQ(facebook->MyProfile()->Name, "Fay");

  // A reply without a picture, and one whose id is a number.
  FacebookSdk::SetAnswer(FacebookSdk::Operation::Graph, ProviderAnswer::Normal);
  // The numeric id 77 has to come out as the string "77", and the missing picture as an empty
  // address rather than as a failure.
  FacebookSdk::SetGraphReply(FBManager::kMyInfoQuery, R"({"id": 77, "name": "Num"})");
  const auto profile = Await(facebook->GetMyInfoAsync());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->Id, "77");
  EXPECT_EQ(profile->ImgUrl, "");
  // GetMyInfoAsync also stores the profile it returns, so MyProfile changes without another login.
  EXPECT_EQ(facebook->MyProfile()->Name, "Num");
  FacebookSdk::SetGraphReply(FBManager::kMyInfoQuery, "");
  EXPECT_FALSE(Await(facebook->GetMyInfoAsync()));
  EXPECT_TRUE(log_.Contains("GetMyInfoAsync: empty response"));
}

TEST_F(FBManagerTest, FriendsComeInTheirOrderAndAReplyWithoutDataGivesNone) {
  auto* facebook = Started();
  // The order is the reverse of the ids and of the order in which the users were added, so sorting
  // by either would show.
  FacebookSdk::SetFriends("1001", {"1003", "1002"});
  ASSERT_TRUE(Await(facebook->Login()));
  const auto friends = Await(facebook->GetFriendList());
  ASSERT_EQ(friends.size(), 2u);
  EXPECT_EQ(friends[0].Id, "1003");
  EXPECT_EQ(friends[0].ImgUrl, "http://127.0.0.1:1/hal.png");
  EXPECT_EQ(friends[1].Name, "Gus");
  EXPECT_EQ(friends[1].ImgUrl, "");
  // The reply is valid JSON but has no data member, so it ends as an empty list. The refused
  // request below gives an empty list too, and there the log names the reason.
  FacebookSdk::SetGraphReply("me/friends", R"({"summary": {}})");
  EXPECT_TRUE(Await(facebook->GetFriendList()).empty());
  FacebookSdk::SetAnswer(FacebookSdk::Operation::Graph, ProviderAnswer::Refuse);
  EXPECT_TRUE(Await(facebook->GetFriendList()).empty());
  EXPECT_TRUE(log_.Contains("GetFriendList: Cancelled"));
}

TEST_F(FBManagerTest, APictureIsDownloadedFromTheAddressTheGraphGives) {
  auto picture = platform::Texture2D::Create(2, 2);
  const auto png = picture->EncodeToPNG();
  // The handler reads png by reference while the server runs. Since png is declared first, it is
  // destroyed after the server.
  test_support::LoopbackServer server([&](const std::string& path) {
    // The string is built from a begin and an end, so zero bytes inside the PNG do not cut it
    // short.
    if (path == "/hal.png") return test_support::LoopbackServer::Reply{200, std::string(png.begin(), png.end()), "image/png"};
    return test_support::LoopbackServer::Reply{404, "no"};
  });
  FacebookSdk::AddGraphUser({"1003", "Hal", "", server.Url("/hal.png")});
  auto* facebook = Started();
  ASSERT_TRUE(Await(facebook->Login()));
  const auto texture = Await(facebook->LoadUserPictureAsync("1003", 64, 64));
  ASSERT_TRUE(texture);
  // The picture keeps its own width of 2; the 64 by 64 in the request does not scale what was
  // downloaded.
  EXPECT_EQ(texture->width(), 2);

  // A user without a picture, and an id that would change the request.
  EXPECT_FALSE(Await(facebook->LoadUserPictureAsync("1002", 64, 64)));
  EXPECT_TRUE(log_.Contains("url"));
  EXPECT_FALSE(Await(facebook->LoadUserPictureAsync("me/friends?x", 64, 64)));
  EXPECT_TRUE(log_.Contains("LoadUserPictureAsync: the user id is not one the Graph gives"));
}

TEST_F(FBManagerTest, ResultsAreValidatedInOrderAndPictureAddressesReadLeniently) {
  // The first result carries both an error text and the cancelled mark, yet "boom" is expected, so
  // the error is looked at before the cancellation.
  FBManager::Result error{"boom", true, "{}", {}};
  FBManager::Result cancelled{"", true, "{}", {}};
  FBManager::Result empty{"", false, "", {}};
  FBManager::Result fine{"", false, "{}", nlohmann::json::object()};
  struct Case {
    const FBManager::Result* result;
    bool valid;
    // Compared with the whole logged line, so the newline that ends the null message, and no
    // other, is part of the expectation.
    std::string logged;
  } cases[] = {{nullptr, false, "S: Null Response\n"},
               {&error, false, "S: boom"},
               {&cancelled, false, "S: Cancelled"},
               {&empty, false, "S: empty response"},
               {&fine, true, ""}};
  for (const auto& c : cases) {
    log_.Clear();
    EXPECT_EQ(FBManager::ValidateResult(c.result, "S"), c.valid) << c.logged;
    if (c.valid) {
      EXPECT_TRUE(log_.lines().empty());
    } else {
      // A bad result logs exactly one error: validation stops at the first problem. The ASSERT
      // also guards the access to the first entry.
      ASSERT_EQ(log_.errors().size(), 1u);
      EXPECT_EQ(log_.errors()[0], c.logged);
    }
  }
  using nlohmann::json;
  // The address sits at picture, data, url. A missing key, a string in place of an object and an
  // array at the top each give an empty string, where a plain typed read of the JSON could throw.
  EXPECT_EQ(FBManager::DeserializePictureURL(json{{"picture", {{"data", {{"url", "u"}}}}}}), "u");
  EXPECT_EQ(FBManager::DeserializePictureURL(json{{"name", "x"}}), "");
  EXPECT_EQ(FBManager::DeserializePictureURL(json{{"picture", "flat"}}), "");
  EXPECT_EQ(FBManager::DeserializePictureURL(json::array()), "");
}

}  // namespace
}  // namespace online_test
