/*
 * Answers logins and Graph queries from records kept in AccountStore, while the init flag,
 * configured answers and activation count live in a State that a reset replaces. Login issues a
 * token for the device's user and stores a session record; CurrentAccessToken reads it back, and
 * Answer uses its user id for the "me" paths. Both kinds of request pick their outcome at call
 * time but check initialisation when the answer is made, so Init must have completed by then.
 */
#include "platform/analytics/FacebookSdk.h"

#include <algorithm>
#include <memory>

#include "platform/MainThread.h"
#include "platform/firebase/AccountStore.h"

namespace platform::analytics {

using firebase::AccountStore;
using nlohmann::json;
using signin::ProviderAccounts;
using signin::ProviderAnswer;

namespace {

constexpr const char* kSession = "facebook.session";
constexpr const char* kUsers = "facebook.user";
constexpr const char* kFriends = "facebook.friends";
constexpr const char* kReplies = "facebook.reply";

struct State {
  bool initialized = false;
  bool initFails = false;
  int activations = 0;
  signin::ProviderAnswers<FacebookSdk::Operation> answers;
  // Answers of an earlier run are dropped.
  std::shared_ptr<int> run = std::make_shared<int>(0);
};
State& S() { return ResettingState<State>(); }

json ToJson(const FacebookSdk::GraphUser& u) {
  return json{{"id", u.Id}, {"name", u.Name}, {"email", u.Email}, {"picture", u.PictureUrl}};
}

// None when there is no record or it is not an object; a field missing from the record comes back
// empty.
std::optional<FacebookSdk::GraphUser> GraphUserOf(const std::string& id) {
  const auto stored = AccountStore::Get(kUsers, id);
  if (!stored || !stored->is_object()) return std::nullopt;
  return FacebookSdk::GraphUser{stored->value("id", ""), stored->value("name", ""), stored->value("email", ""),
                                stored->value("picture", "")};
}

FacebookSdk::Result Reply(const json& body) {
  FacebookSdk::Result result;
  result.RawResult = body.dump();
  result.ResultDictionary = body;
  return result;
}

// ResultDictionary stays null here; the message is in Error and, as JSON text, in RawResult.
FacebookSdk::Result ErrorResult(const std::string& message) {
  FacebookSdk::Result result;
  result.Error = message;
  result.RawResult = json{{"error", {{"message", message}}}}.dump();
  return result;
}

// Width and height are echoed back as asked; the stored URL is the same for every size. Without a
// picture the url key is left out and is_silhouette is true.
json PictureData(const FacebookSdk::GraphUser& user, int width, int height) {
  json data{{"height", height}, {"width", width}, {"is_silhouette", user.PictureUrl.empty()}};
  if (!user.PictureUrl.empty()) data["url"] = user.PictureUrl;
  return data;
}

// The requested fields are not consulted: the reply has id and name, plus the picture if there is
// one, and never the email.
json Profile(const FacebookSdk::GraphUser& user) {
  json profile{{"id", user.Id}, {"name", user.Name}};
  if (!user.PictureUrl.empty()) profile["picture"] = {{"data", PictureData(user, 128, 128)}};
  return profile;
}

// Splits at '&' and then at the first '='. For "width=64&flag" the first pass ends at 8 and gives
// width "64"; the second ends at 13, gives flag an empty value and moves start to 14, past the
// size, which ends the loop. Empty pairs are skipped, the last of a repeated key wins, and percent
// escapes are not decoded.
std::map<std::string, std::string> QueryParameters(const std::string& query) {
  std::map<std::string, std::string> parameters;
  size_t start = 0;
  while (start <= query.size()) {
    const size_t end = std::min(query.find('&', start), query.size());
    const std::string pair = query.substr(start, end - start);
    const size_t eq = pair.find('=');
    if (!pair.empty()) parameters[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    start = end + 1;
  }
  return parameters;
}

// std::stoi reads a leading number, so "64px" gives 64; empty, non-numeric or out-of-range text
// throws and gives the fallback.
int ToInt(const std::string& text, int fallback) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return fallback;
  }
}

// The Graph's answer to a GET, from the local table.
FacebookSdk::Result Answer(const std::string& query) {
  // Replies set by tests are looked up first, by the whole query, so they work without a token and
  // override the built-in paths.
  if (const auto reply = AccountStore::Get(kReplies, query); reply && reply->is_object()) {
    FacebookSdk::Result result;
    result.RawResult = reply->value("raw", "");
    // Parsing with exceptions off turns malformed text into a discarded value, which is not an
    // object. The caller then gets the raw text with a null dictionary.
    const json parsed = json::parse(result.RawResult, nullptr, false);
    if (parsed.is_object()) result.ResultDictionary = parsed;
    return result;
  }
  const auto token = FacebookSdk::CurrentAccessToken();
  if (!token) return ErrorResult("An active access token must be used to query information about the current user.");
  std::string path = query.substr(0, query.find('?'));
  const auto parameters = QueryParameters(query.find('?') == std::string::npos ? "" : query.substr(query.find('?') + 1));
  // One leading slash is dropped, so "/me" and "me" take the same branch.
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  const std::string self = token->UserId;
  if (path == "me") {
    const auto user = GraphUserOf(self);
    return user ? Reply(Profile(*user)) : ErrorResult("(#803) Some of the aliases you requested do not exist");
  }
  if (path == "me/friends") {
    json list = json::array();
    // Friend ids without a user record are skipped, and total_count counts the friends listed, not
    // the ids stored.
    const auto friends = AccountStore::Get(kFriends, self);
    if (friends && friends->is_array())
      for (const auto& id : *friends)
        if (id.is_string())
          if (const auto user = GraphUserOf(id.get<std::string>())) list.push_back(Profile(*user));
    return Reply(json{{"data", list}, {"summary", {{"total_count", list.size()}}}});
  }
  const std::string kPicture = "/picture";
  // The strict size comparison demands a non-empty id before the suffix. "me/picture" has 10
  // characters against 8, so the id is its first 2, "me", which then stands for the session's
  // user.
  if (path.size() > kPicture.size() && path.compare(path.size() - kPicture.size(), kPicture.size(), kPicture) == 0) {
    const std::string id = path.substr(0, path.size() - kPicture.size());
    const auto user = GraphUserOf(id == "me" ? self : id);
    if (!user) return ErrorResult("(#803) Some of the aliases you requested do not exist");
    const int width = ToInt(parameters.count("width") ? parameters.at("width") : "", 50);
    const int height = ToInt(parameters.count("height") ? parameters.at("height") : "", 50);
    return Reply(json{{"data", PictureData(*user, width, height)}});
  }
  return ErrorResult("(#2500) Unknown path components");
}

}  // namespace

bool FacebookSdk::IsInitialized() { return S().initialized; }

void FacebookSdk::Init(std::function<void(bool ok)> done) {
  // A reset assigns a fresh State and so frees the old `run`. An Init posted before it then finds
  // the pointer expired, and neither marks the new state initialised nor calls `done`.
  std::weak_ptr<int> run = S().run;
  MainThread::Post([run, done = std::move(done)] {
    if (run.expired()) return;
    const bool ok = !S().initFails;
    if (ok) S().initialized = true;
    if (done) done(ok);
  });
}

void FacebookSdk::ActivateApp() { ++S().activations; }

void FacebookSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                              std::optional<std::map<std::string, std::string>> parameters) {
  Sent().Add({name, valueToSum, std::move(parameters)});
}

// A session kept from an earlier run does not count as logged in until Init has succeeded in this
// one.
bool FacebookSdk::IsLoggedIn() { return S().initialized && CurrentAccessToken().has_value(); }

// A session without a token, or with an empty one, reads as logged out. Permissions that are not
// strings are skipped.
std::optional<FacebookSdk::AccessToken> FacebookSdk::CurrentAccessToken() {
  const auto session = AccountStore::Get(kSession, "current");
  if (!session || !session->is_object() || session->value("token", "").empty()) return std::nullopt;
  AccessToken token;
  token.TokenString = session->value("token", "");
  token.UserId = session->value("userId", "");
  if (const auto it = session->find("permissions"); it != session->end() && it->is_array())
    for (const auto& p : *it)
      if (p.is_string()) token.Permissions.push_back(p.get<std::string>());
  return token;
}

void FacebookSdk::LogInWithReadPermissions(std::vector<std::string> permissions, Callback callback) {
  // Taken now rather than inside the lambda, so a SetAnswer made after this call does not change
  // its outcome.
  const auto answer = S().answers.Of(Operation::Login);
  // The held lambda owns the callback but does not call it, so even running it would answer
  // nothing.
  if (answer == ProviderAnswer::Never) return ProviderAccounts::Hold([callback = std::move(callback)] {});
  ProviderAccounts::Later([answer, permissions = std::move(permissions), callback = std::move(callback)] {
    Result result;
    if (!S().initialized) {
      result = ErrorResult("The Facebook SDK must be initialized before calling login");
    } else if (answer == ProviderAnswer::Refuse) {
      result.Cancelled = true;
      result.RawResult = json{{"cancelled", true}}.dump();
    } else if (answer == ProviderAnswer::Fail) {
      result = ErrorResult("Login failed");
    } else {
      const GraphUser user = User();
      const std::string token = ProviderAccounts::IssueToken(kProvider, {user.Id, user.Name, user.Email, user.PictureUrl});
      ProviderAccounts::Keep([&] {
        // The fixed key "current" is shared with CurrentAccessToken and LogOut, so there is one
        // session per device rather than one per user.
        AccountStore::Put(kSession, "current", json{{"token", token}, {"userId", user.Id}, {"permissions", permissions}});
      });
      result = Reply(json{{"access_token", token}, {"user_id", user.Id}, {"granted_permissions", permissions}});
    }
    if (callback) callback(result);
  });
}

// Only the session record goes; users, friends and set replies stay for the next login.
void FacebookSdk::LogOut() {
  ProviderAccounts::Keep([] { AccountStore::Erase(kSession, "current"); });
}

void FacebookSdk::API(std::string query, Callback callback) {
  const auto answer = S().answers.Of(Operation::Graph);
  if (answer == ProviderAnswer::Never) return ProviderAccounts::Hold([callback = std::move(callback)] {});
  ProviderAccounts::Later([answer, query = std::move(query), callback = std::move(callback)] {
    Result result;
    if (!S().initialized) {
      result = ErrorResult("The Facebook SDK must be initialized before making Graph requests");
    } else if (answer == ProviderAnswer::Refuse) {
      // RawResult stays empty here, whereas a cancelled login carries a small JSON object.
      result.Cancelled = true;
    } else if (answer == ProviderAnswer::Fail) {
      result = ErrorResult("(#2) Service temporarily unavailable");
    } else {
      result = Answer(query);
    }
    if (callback) callback(result);
  });
}

void FacebookSdk::SetInitFails(bool fails) { S().initFails = fails; }
int FacebookSdk::Activations() { return S().activations; }

SentLog<FacebookSdk::AppEvent>& FacebookSdk::Sent() {
  static auto* log = new SentLog<AppEvent>();
  return *log;
}

void FacebookSdk::SetAnswer(Operation operation, ProviderAnswer answer) { S().answers.Set(operation, answer); }

void FacebookSdk::SetUser(const GraphUser& user) {
  ProviderAccounts::SetDevice(kProvider, {user.Id, user.Name, user.Email, user.PictureUrl});
  AddGraphUser(user);
}

// Login calls this, so the device's user gets a Graph record that "me" can find. An existing
// record is left alone, which means that Graph replies may differ from the account returned here.
FacebookSdk::GraphUser FacebookSdk::User() {
  const auto account = ProviderAccounts::Device(kProvider);
  const GraphUser user{account.Id, account.DisplayName, account.Email, account.PhotoUrl};
  if (!GraphUserOf(user.Id)) AddGraphUser(user);
  return user;
}

void FacebookSdk::AddGraphUser(const GraphUser& user) {
  ProviderAccounts::Keep([&] { AccountStore::Put(kUsers, user.Id, ToJson(user)); });
}

// The link is one-way: listing B under A does not list A under B. Ids may be stored before their
// users are added, since the lookup happens when the query is answered.
void FacebookSdk::SetFriends(const std::string& userId, const std::vector<std::string>& friendIds) {
  ProviderAccounts::Keep([&] { AccountStore::Put(kFriends, userId, json(friendIds)); });
}

// The reply is wrapped as text inside an object, so raw text that is not valid JSON can be stored
// too. The query must match the one given to API exactly, leading slash included.
void FacebookSdk::SetGraphReply(const std::string& query, const std::string& raw) {
  ProviderAccounts::Keep([&] { AccountStore::Put(kReplies, query, json{{"raw", raw}}); });
}

}  // namespace platform::analytics
