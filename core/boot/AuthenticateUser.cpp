/*
 * Settles who the player is and then completes the boot step. OnStep either makes offline ids at
 * once or, after a short real-time delay, waits for Firebase to start or fail. Once it has
 * started, Authentication listens for a successful sign-in and either accepts the current user or
 * invokes requireAuthEvent. That last wait has no time limit.
 */
#include "core/boot/AuthenticateUser.h"

#include "core/config/FirebaseManager.h"
#include "core/config/GlobalConfig.h"
#include "core/util/StringExt.h"
#include "online/Authenticate.h"
#include "platform/Log.h"
#include "player/UserData.h"
#include "tracking/TrackingManager.h"

namespace zelko {

using tracking::TrackingManager;

void AuthenticateUser::Awake() { delayedCalls_.Bind(this); }

void AuthenticateUser::CreateOfflineUser() {
  // Only an empty user id leads to new ids, so an id from an earlier sign-in also survives a later
  // offline start.
  if (!UserData::UserId().empty()) return;
  UserData::set_UserId(StringExt::RandomAlphabet(12));
  UserData::set_ProfileId(StringExt::RandomAlphabetWithNumber(6));
}

void AuthenticateUser::OnStep() {
  const auto* config = GlobalConfig::Ins();
  if (config && config->AuthenticateUser()) {
    delayedCalls_.DelayRealtime(0.2f, [this] { DoFirebaseAuthenticate(); });
    return;
  }
  CreateOfflineUser();
  Complete();
}

void AuthenticateUser::DoFirebaseAuthenticate() {
  // Catches a failure that happened before the subscription below could hear of it.
  if (FirebaseManager::InitializeFailed()) return OnFirebaseFailed();
  firebaseFailed_ = FirebaseManager::onInitializeFailed().Connect([this] { OnFirebaseFailed(); });
  waitForFirebase_ = FirebaseManager::WhenInitialized([this] { Authentication(); });
}

void AuthenticateUser::OnFirebaseFailed() {
  firebaseFailed_.Disconnect();
  // Dropped so that a late start of Firebase cannot run Authentication after the step has
  // completed offline.
  waitForFirebase_.Disconnect();
  platform::Log::Warning("Authenticate User: Firebase did not start; playing offline");
  CreateOfflineUser();
  Complete();
}

void AuthenticateUser::Authentication() {
  firebaseFailed_.Disconnect();
  // Connected before the user is examined, because the sign-in screens opened on either path below
  // report back through it.
  authenticateSuccess_ = Authenticate::authenticateSuccess().Connect(
      [this](const platform::firebase::FirebaseUser& user) { OnAuthenticateSuccess(user); });
  const auto user = platform::firebase::FirebaseAuth::CurrentUser();
  if (user) {
    bool password = false;
    for (const auto& provider : user->ProviderData)
      if (provider.ProviderId.find("password") != std::string::npos) password = true;
    // A password account is accepted only with a verified email address; otherwise it is signed
    // out and the player has to sign in again. Users without a password provider pass without this
    // check.
    if (password && !user->IsEmailVerified) {
      Authenticate::Logout();
      FailurePath();
    } else {
      OnAuthenticateSuccess(*user);
    }
    return;
  }
  delayedCalls_.DelayRealtime(0.2f, [this] {
    TrackingManager::OnAuthRequired();
    requireAuthEvent.Invoke();
  });
}

void AuthenticateUser::FailurePath() {
  TrackingManager::OnAuthFailed();
  // Never listens to failed sign-ins: the sign-in screens stay until one succeeds.
  requireAuthEvent.Invoke();
}

void AuthenticateUser::OnAuthenticateSuccess(const platform::firebase::FirebaseUser& user) {
  const auto* config = GlobalConfig::Ins();
  if (config && config->VerboseLog()) platform::Log::Info("OnAuthenticateSuccess " + user.UserId);
  // Disconnected first, so that a later sign-in does not complete this step again.
  authenticateSuccess_.Disconnect();
  // For an unchanged id the stored name and linked flag are left as they are.
  if (UserData::UserId() != user.UserId) {
    UserData::set_UserId(user.UserId);
    UserData::set_Linked(!user.IsAnonymous);
    UserData::set_UserName(user.DisplayName);
  }
  TrackingManager::OnAuthSuccess();
  TrackingManager::OnUserLogin(user.UserId);
  Complete();
}

}  // namespace zelko
