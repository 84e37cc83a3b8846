/*
 * Wraps the Facebook SDK's callbacks in tasks: a request starts, the coroutine waits for its
 * callback, ValidateResult sorts out bad answers, and only then is the reply's JSON read. Login
 * ends with the own profile request, which fills myProfile_; the picture and friend requests
 * change nothing in the manager. Methods that touch the manager after a wait go through a Ref,
 * since the object may be gone by then.
 */
#include "online/FBManager.h"

#include <algorithm>
#include <cctype>

#include "core/util/Texture2DExt.h"
#include "platform/Log.h"

namespace zelko {

using platform::analytics::FacebookSdk;
using nlohmann::json;

namespace {

// The task completes with the SDK's whole Result, failed and cancelled ones included, so a caller
// must pass it through ValidateResult before it reads ResultDictionary.
platform::Task<FBManager::Result> Graph(std::string query) {
  return platform::signin::CallbackTask<FBManager::Result>([&](auto done) {
    FacebookSdk::API(std::move(query), [done](const FBManager::Result& result) mutable { done.TrySetResult(result); });
  });
}

// "id" and "name" are read as text whatever their kind.
std::string TextOf(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Serves both the own profile and friend entries. Missing fields stay empty, and a reply that is
// not an object gives an empty profile. A numeric id 42 becomes "42".
FBProfile ProfileOf(const json& user) {
  FBProfile profile;
  if (user.is_object()) {
    if (user.contains("id")) profile.Id = TextOf(user["id"]);
    if (user.contains("name")) profile.Name = TextOf(user["name"]);
  }
  profile.ImgUrl = FBManager::DeserializePictureURL(user);
  return profile;
}

// The id is pasted into the request path, so "12/feed" is refused at the "/". Taking unsigned char
// matters: isalnum is undefined for negative values, which plain char can give for non-ASCII
// bytes.
bool WellFormedUserId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '.' || c == '-';
  });
}

}  // namespace

bool FBManager::Initialized() { return FacebookSdk::IsInitialized(); }

// Made at first use and never freed, so the returned reference stays valid to the end of the
// process. An engine reset drops the handlers but keeps the event.
platform::Event<>& FBManager::OnInitialized() {
  static auto* event = [] {
    auto* e = new platform::Event<>();
    platform::Application::AddResetHook([e] { e->Clear(); });
    return e;
  }();
  return *event;
}

bool FBManager::IsLoggedIn() const { return FacebookSdk::IsLoggedIn(); }

bool FBManager::HavePublishActions() const {
  if (!IsLoggedIn()) return false;
  const auto token = CurrentAccessToken();
  return token && std::find(token->Permissions.begin(), token->Permissions.end(), "publish_actions") !=
                      token->Permissions.end();
}

std::optional<FBManager::AccessToken> FBManager::CurrentAccessToken() const { return FacebookSdk::CurrentAccessToken(); }

// When the SDK is already up only the activation is reported and OnInitialized is not raised
// again, so late subscribers must ask Initialized() first.
void FBManager::Init() {
  if (FacebookSdk::IsInitialized()) {
    FacebookSdk::ActivateApp();
    return;
  }
  FacebookSdk::Init([](bool ok) {
    if (!ok || !FacebookSdk::IsInitialized()) {
      platform::Log::Error("Failed to Initialize the Facebook SDK");
      return;
    }
    // Activation comes before the event, so handlers run after it has been reported.
    FacebookSdk::ActivateApp();
    OnInitialized().Invoke();
  });
}

platform::Task<bool> FBManager::Login() {
  // After a wait this manager is reached only through `self`, which knows whether it still exists.
  platform::Ref<FBManager> self(this);
  const Result result = co_await platform::signin::CallbackTask<Result>([](auto done) {
    FacebookSdk::LogInWithReadPermissions({kReadPermissions.begin(), kReadPermissions.end()},
                                          [done](const Result& r) mutable { done.TrySetResult(r); });
  });
  if (!ValidateResult(&result, "Login")) co_return false;
  platform::Log::Info("Facebook: logged in");
  // The profile request's outcome is ignored here: a login whose profile can not be read still
  // gives true, with MyProfile() unchanged.
  if (self) co_await self->GetMyInfoAsync();
  co_return true;
}

platform::Task<std::optional<FBProfile>> FBManager::GetMyInfoAsync() {
  platform::Ref<FBManager> self(this);
  const Result result = co_await Graph(kMyInfoQuery);
  if (!ValidateResult(&result, "GetMyInfoAsync")) co_return std::nullopt;
  FBProfile profile = ProfileOf(result.ResultDictionary);
  // A failed request has returned above, so the earlier profile survives it. If the manager is
  // gone, the caller still gets the profile.
  if (self) self->myProfile_ = profile;
  co_return profile;
}

platform::Task<std::shared_ptr<platform::Texture2D>> FBManager::LoadUserPictureAsync(std::string userID, int width,
                                                                                     int height) {
  if (!WellFormedUserId(userID)) {
    platform::Log::Error("LoadUserPictureAsync: the user id is not one the Graph gives");
    co_return nullptr;
  }
  // "redirect=false" makes the Graph answer with JSON holding the picture's address instead of
  // redirecting to the image. User 42 at 128 by 128 asks for
  // "42/picture?g&width=128&height=128&redirect=false".
  const Result result = co_await Graph(userID + "/picture?g&width=" + std::to_string(width) +
                                       "&height=" + std::to_string(height) + "&redirect=false");
  if (!ValidateResult(&result, "LoadUserPictureAsync")) co_return nullptr;
  std::string url;
  // at() throws for a missing key or a wrong kind, and get() for an address that is not text; each
  // ends as a logged null.
  try {
    url = result.ResultDictionary.at("data").at("url").get<std::string>();
  } catch (const std::exception& e) {
    platform::Log::Error(e.what());
    co_return nullptr;
  }
  co_return co_await Texture2DExt::CreateFromURL(url);
}

// A failed request and a player without listed friends both give an empty list; only the log tells
// them apart.
platform::Task<std::vector<FBProfile>> FBManager::GetFriendList() {
  const Result result = co_await Graph("me/friends");
  std::vector<FBProfile> friends;
  if (!ValidateResult(&result, "GetFriendList")) co_return friends;
  const json& reply = result.ResultDictionary;
  if (reply.is_object() && reply.contains("data") && reply["data"].is_array())
    for (const auto& user : reply["data"]) friends.push_back(ProfileOf(user));
  co_return friends;
}

// The first matching case names the error. The null test must lead, as the later ones dereference
// the result.
bool FBManager::ValidateResult(const Result* result, const std::string& scope) {
  std::string error;
  if (!result) error = scope + ": Null Response\n";
  else if (!result->Error.empty()) error = scope + ": " + result->Error;
  else if (result->Cancelled) error = scope + ": Cancelled";
  else if (result->RawResult.empty()) error = scope + ": empty response";
  if (error.empty()) return true;
  platform::Log::Error(error);
  return false;
}

// Each level is tested before it is indexed, because operator[] on a const json has undefined
// behaviour for a missing key.
std::string FBManager::DeserializePictureURL(const json& userObject) {
  if (!userObject.is_object() || !userObject.contains("picture")) return "";
  const json& picture = userObject["picture"];
  if (!picture.is_object() || !picture.contains("data") || !picture["data"].is_object()) return "";
  const json& data = picture["data"];
  return data.contains("url") && data["url"].is_string() ? data["url"].get<std::string>() : "";
}

}  // namespace zelko
