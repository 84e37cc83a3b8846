#pragma once
// How the local Firebase behaves in a test: any operation can be made to fail with a message, or to
// take a while (seconds of unscaled game time, so a test steps through the wait). Everything is
// normal again after Application::Reset.
#include <stdexcept>
#include <string>

#include "platform/Task.h"

namespace platform::firebase {

enum class FirebaseOperation {
  CheckDependencies,
  SignIn,  // every sign-in of the authentication service
  IdToken,
  AccountCreate,
  Link,
  Reauthenticate,
  ProfileUpdate,
  PasswordUpdate,
  PasswordReset,  // the reset e-mail, and following its link
  EmailVerification,  // the verification e-mail, and following its link
  AccountDelete,
  ProvidersFetch,
  DocumentGet,
  DocumentSet,
  DocumentUpdate,
  DocumentDelete,
  CollectionGet,
  RemoteConfigFetch,
  RemoteConfigActivate,
  MessagingSubscribe,
  MessagingPermission,
  InstallationsToken,
  ShortLink,
  FunctionCall,
  BatchCommit,
};

// What the service answers when an operation fails ("permission denied", "unavailable").
class FirebaseException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FirebaseBehaviour {
  std::string failure;    // not empty: the operation fails with this message
  double latency = 0;     // seconds of unscaled game time before it completes
  int failures = -1;      // how many calls fail before the operation works again; -1 for all
};

class FirebaseFaults {
 public:
  static void Set(FirebaseOperation operation, FirebaseBehaviour behaviour);
  static void Fail(FirebaseOperation operation, std::string message, int times = -1) {
    Set(operation, FirebaseBehaviour{std::move(message), 0, times});
  }
  static void Slow(FirebaseOperation operation, double seconds) { Set(operation, FirebaseBehaviour{{}, seconds, -1}); }
  static void Clear();
  // Calls of the operation so far (counted whether they fail or not).
  static int Calls(FirebaseOperation operation);

  // The operation's wait and failure: awaited first by every operation of the stand-in. Main thread.
  static Task<void> Enter(FirebaseOperation operation);
  // The failure alone, for what runs off the main thread or can not wait: empty when it works.
  static std::string TakeFailure(FirebaseOperation operation);
  static double Latency(FirebaseOperation operation);
};

// Ids, tokens and link paths of the local Firebase: letters and digits, from a source of its own (so
// making them never changes the game's random draws).
std::string RandomId(size_t length);

}  // namespace platform::firebase
