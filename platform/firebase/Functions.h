#pragma once
// The local Cloud Functions: callable functions by name. A call sends one JSON value and gets the
// function's JSON value back, on the main thread. The functions are those this machine serves
// (FunctionsServer), or one a test put in their place. Like the service, a call gives up after its
// time-out ("deadline-exceeded"), a name nobody serves fails with "not-found", and every call can be
// made to fail or to be slow (FirebaseFaults, operation FunctionCall).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Task.h"
#include "platform/firebase/FirebaseFaults.h"

namespace platform::firebase {

// A failed call: the service's error code ("not-found", "invalid-argument", "deadline-exceeded",
// "internal", ...) and its message.
class FunctionsException : public FirebaseException {
 public:
  FunctionsException(std::string code, const std::string& message)
      : FirebaseException(code + ": " + message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

struct HttpsCallableResult {
  nlohmann::json Data;
};

class HttpsCallableReference {
 public:
  explicit HttpsCallableReference(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // Seconds of unscaled game time a call may take before it fails; 0 or less waits for ever.
  double timeoutSeconds = 70;

  // Absent data travels as null.
  Task<HttpsCallableResult> CallAsync(nlohmann::json data = nullptr) const;

 private:
  std::string name_;
};

class FirebaseFunctions {
 public:
  static FirebaseFunctions* DefaultInstance();

  HttpsCallableReference GetHttpsCallable(const std::string& name) const { return HttpsCallableReference(name); }

  // The server side of one function: the request data in, the result data out; it fails with a
  // FunctionsException (anything else reaches the caller as "internal").
  using Function = std::function<Task<nlohmann::json>(nlohmann::json data)>;

  // Puts a function in place of the one of this machine until the engine resets (tests); an empty one
  // makes the name unserved.
  static void Override(const std::string& name, Function function);
  // The function this machine serves under the name, ignoring overrides; empty when none.
  static Function Served(const std::string& name);

  // Every call since the last reset, in call order.
  struct Call {
    std::string name;
    nlohmann::json data;
  };
  static const std::vector<Call>& Calls();
};

}  // namespace platform::firebase
