#pragma once
// The local Facebook SDK: initialisation (completing on the main thread at the next frame, or failing
// when a test says so), app activation and app events (recorded for tests), login with read
// permissions and its access token (kept across runs, accepted by the local authentication
// service), and Graph GET requests answered from a local table of users, friends and pictures. Logins
// and Graph requests answer at the next frame and can be made to fail, be cancelled or never answer.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsLog.h"
#include "platform/signin/ProviderAccounts.h"

namespace platform::analytics {

class FacebookSdk {
 public:
  static constexpr const char* kProvider = "facebook.com";

  struct AppEvent {
    std::string name;
    std::optional<float> valueToSum;
    std::optional<std::map<std::string, std::string>> parameters;
  };
  struct AccessToken {
    std::string TokenString;
    std::string UserId;
    std::vector<std::string> Permissions;  // granted
  };
  // What a login or a Graph request answers.
  struct Result {
    std::string Error;
    bool Cancelled = false;
    std::string RawResult;
    nlohmann::json ResultDictionary;  // the reply when it is an object; null otherwise
  };
  using Callback = std::function<void(const Result&)>;
  // A user of the local Graph.
  struct GraphUser {
    std::string Id;
    std::string Name;
    std::string Email;
    std::string PictureUrl;  // empty: the user has no picture
  };
  enum class Operation { Login, Graph };

  static bool IsInitialized();
  // `done(true)` once initialised; `done(false)` when a test made initialisation fail.
  static void Init(std::function<void(bool ok)> done);
  static void ActivateApp();
  static void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                          std::optional<std::map<std::string, std::string>> parameters = std::nullopt);

  static bool IsLoggedIn();
  static std::optional<AccessToken> CurrentAccessToken();
  // The device's user grants the permissions asked for; the token becomes current.
  static void LogInWithReadPermissions(std::vector<std::string> permissions, Callback callback);
  static void LogOut();
  // A Graph GET: "/me?fields=id,name,picture...", "me/friends", "<id>/picture?...&redirect=false", or a
  // query a test gave a reply for.
  static void API(std::string query, Callback callback);

  static void SetInitFails(bool fails);
  static int Activations();
  static SentLog<AppEvent>& Sent();
  static void SetAnswer(Operation operation, signin::ProviderAnswer answer);
  // The user who logs in on this device (added to the Graph too).
  static void SetUser(const GraphUser& user);
  static GraphUser User();
  static void AddGraphUser(const GraphUser& user);
  static void SetFriends(const std::string& userId, const std::vector<std::string>& friendIds);
  // The raw reply to exactly this query, whatever it asks.
  static void SetGraphReply(const std::string& query, const std::string& raw);
};

}  // namespace platform::analytics
