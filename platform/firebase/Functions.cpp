/*
 * Runs a callable function as a race between its answer and a time-out. CallAsync records the
 * call, then starts Serve and perhaps Expire on their own; both hold the same completion source,
 * the first to complete it decides the result, and the caller awaits that alone. Serve asks for an
 * override first and the server's table second, and reports any failure as a FunctionsException.
 */
#include "platform/firebase/Functions.h"

#include <map>
#include <optional>

#include "platform/Application.h"
#include "platform/firebase/FunctionsServer.h"

namespace platform::firebase {

using nlohmann::json;

namespace {

struct Registry {
  // An override that holds an empty function leaves its name unserved.
  std::map<std::string, FirebaseFunctions::Function> overrides;
  std::vector<FirebaseFunctions::Call> calls;
};

Registry& State() {
  static Registry* registry = [] {
    auto* r = new Registry();
    Application::AddResetHook([r] { *r = Registry(); });
    return r;
  }();
  return *registry;
}

FirebaseFunctions::Function Find(const std::string& name) {
  auto& s = State();
  if (auto it = s.overrides.find(name); it != s.overrides.end()) return it->second;
  return FirebaseFunctions::Served(name);
}

// Runs the function and hands its answer, or its failure, to `reply`.
Task<void> Serve(std::string name, json data, TaskCompletionSource<json> reply) {
  std::exception_ptr failed;
  try {
    co_await FirebaseFaults::Enter(FirebaseOperation::FunctionCall);
    auto function = Find(name);
    if (!function) throw FunctionsException("not-found", "no function named \"" + name + "\"");
    json result = co_await function(std::move(data));
    reply.TrySetResult(std::move(result));
    co_return;
  } catch (const FunctionsException&) {
    // Caught before std::exception, its base, so the code survives. A failure planned as
    // "unavailable" is a plain FirebaseException and reaches the caller as "internal:
    // unavailable".
    failed = std::current_exception();
  } catch (const std::exception& e) {
    failed = std::make_exception_ptr(FunctionsException("internal", e.what()));
  } catch (...) {
    failed = std::make_exception_ptr(FunctionsException("internal", "unknown failure"));
  }
  reply.TrySetException(failed);
}

Task<void> Expire(std::string name, double seconds, TaskCompletionSource<json> reply) {
  co_await DelayRealtime(seconds);
  // The timer is not cancelled by an answer: it runs out, and TrySetException then finds the reply
  // completed and changes nothing.
  reply.TrySetException(std::make_exception_ptr(
      FunctionsException("deadline-exceeded", "no answer from \"" + name + "\" within " + std::to_string(seconds) + " s")));
}

}  // namespace

FirebaseFunctions* FirebaseFunctions::DefaultInstance() {
  static FirebaseFunctions instance;
  return &instance;
}

void FirebaseFunctions::Override(const std::string& name, Function function) {
  State().overrides[name] = std::move(function);
}

FirebaseFunctions::Function FirebaseFunctions::Served(const std::string& name) { return FunctionsServer::Find(name); }

const std::vector<FirebaseFunctions::Call>& FirebaseFunctions::Calls() { return State().calls; }

Task<HttpsCallableResult> HttpsCallableReference::CallAsync(json data) const {
  const std::string name = name_;
  const double timeout = timeoutSeconds;
  // Recorded before data is moved away, so calls that fail later are listed too.
  State().calls.push_back({name, data});
  TaskCompletionSource<json> reply;
  // Both run on their own: the answer and the time-out race, and the caller only waits for the first.
  Serve(name, std::move(data), reply).Forget();
  // No timer is needed when Serve has already replied by the time it returns here.
  if (!reply.IsCompleted() && timeout > 0) Expire(name, timeout, reply).Forget();
  json result = co_await reply.Task();
  co_return HttpsCallableResult{std::move(result)};
}

}  // namespace platform::firebase
