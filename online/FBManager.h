#pragma once
// The Facebook bridge: initialises the Facebook SDK once and reports the app's activation, logs the
// player in with the four read permissions, and reads the own profile, any user's picture and the
// friend list through Graph requests. Failed, cancelled or empty answers are logged and give false,
// none or an empty list. The login's user id, token and permissions are never logged.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/Singleton.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "platform/Texture.h"
#include "platform/analytics/FacebookSdk.h"

namespace zelko {

struct FBProfile {
  std::string Id;
  std::string Name;
  std::string ImgUrl;  // "" when the reply carried no picture
};

class FBManager : public SingletonMono<FBManager> {
 public:
  using AccessToken = platform::analytics::FacebookSdk::AccessToken;
  using Result = platform::analytics::FacebookSdk::Result;

  static constexpr std::array<const char*, 4> kReadPermissions = {"public_profile", "email", "user_friends",
                                                                  "gaming_user_picture"};
  static constexpr const char* kMyInfoQuery = "/me?fields=id,name,picture.width(128).height(128)";

  // Whether the Facebook SDK is initialised.
  static bool Initialized();
  // Raised once the SDK has initialised; never when it fails to.
  static platform::Event<>& OnInitialized();

  bool IsLoggedIn() const;
  // Logged in, and the token's permissions hold "publish_actions".
  bool HavePublishActions() const;
  std::optional<AccessToken> CurrentAccessToken() const;
  // The own profile of the last successful profile request.
  const std::optional<FBProfile>& MyProfile() const { return myProfile_; }

  // Returns at once; an SDK that fails to start logs "Failed to Initialize the Facebook SDK".
  void Init();
  // True when the login succeeded, once the own profile request that follows it has completed.
  platform::Task<bool> Login();
  platform::Task<std::optional<FBProfile>> GetMyInfoAsync();
  // The picture, downloaded from the address the Graph gives; none on any failure. Ids are letters,
  // digits, "_", "." and "-" (anything else is refused and logged, as it would change the request).
  platform::Task<std::shared_ptr<platform::Texture2D>> LoadUserPictureAsync(std::string userID, int width, int height);
  platform::Task<std::vector<FBProfile>> GetFriendList();

  // False, with the error logged, for no result, an error, a cancelled result or an empty reply.
  static bool ValidateResult(const Result* result, const std::string& scope);
  // The text at "picture" / "data" / "url" of a user object; "" without "picture".
  static std::string DeserializePictureURL(const nlohmann::json& userObject);

 private:
  std::optional<FBProfile> myProfile_;
};

}  // namespace zelko
