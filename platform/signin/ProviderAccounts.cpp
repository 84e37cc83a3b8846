/*
 * Stores provider accounts, tokens and flags as JSON through AccountStore, and delivers or
 * withholds the providers' callbacks. Accounts and flags are keyed by provider, tokens by their
 * own text. IssueToken writes a record that Redeem later looks up, so a token means nothing beyond
 * its stored record. The writes of accounts, tokens and flags go through Keep, which lets a
 * provider carry on when storage fails.
 */
#include "platform/signin/ProviderAccounts.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Task.h"
#include "platform/firebase/AccountStore.h"
#include "platform/firebase/FirebaseFaults.h"

namespace platform::signin {

using firebase::AccountStore;
using nlohmann::json;

namespace {

constexpr const char* kDevice = "provider.device";
constexpr const char* kToken = "provider.token";
constexpr const char* kFlags = "provider.flags";

json ToJson(const ProviderAccount& a) {
  return json{{"id", a.Id}, {"displayName", a.DisplayName}, {"email", a.Email}, {"photoUrl", a.PhotoUrl}};
}

// A value that is not an object gives an empty account, and a missing field gives an empty string.
ProviderAccount FromJson(const json& j) {
  ProviderAccount a;
  if (!j.is_object()) return a;
  a.Id = j.value("id", "");
  a.DisplayName = j.value("displayName", "");
  a.Email = j.value("email", "");
  a.PhotoUrl = j.value("photoUrl", "");
  return a;
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The vector is never deleted, so the reset hook's pointer stays valid. Clearing it destroys the
// held callbacks, and with them the completion sources they captured.
std::vector<std::function<void()>>& Held() {
  static auto* held = [] {
    auto* h = new std::vector<std::function<void()>>();
    Application::AddResetHook([h] { h->clear(); });
    return h;
  }();
  return *held;
}

// Taken by value so that the coroutine frame owns the callback across the wait.
Task<void> RunLater(std::function<void()> callback) {
  co_await NextFrame();
  callback();
}

}  // namespace

ProviderAccount ProviderAccounts::Device(const std::string& provider) {
  if (auto stored = AccountStore::Get(kDevice, provider)) return FromJson(*stored);
  ProviderAccount made;
  made.Id = firebase::RandomId(20);
  made.DisplayName = "Player";
  made.Email = "player." + Lower(made.Id.substr(0, 8)) + "@example.com";
  SetDevice(provider, made);
  return made;
}

void ProviderAccounts::SetDevice(const std::string& provider, const ProviderAccount& account) {
  Keep([&] { AccountStore::Put(kDevice, provider, ToJson(account)); });
}

std::string ProviderAccounts::IssueToken(const std::string& provider, const ProviderAccount& account,
                                         const std::string& nonce, bool oneTime) {
  // The token is returned even when its record could not be written; Redeem then finds no record
  // and answers none.
  const std::string token = firebase::RandomId(40);
  Keep([&] {
    AccountStore::Put(kToken, token,
                      json{{"provider", provider}, {"account", ToJson(account)}, {"nonce", nonce}, {"oneTime", oneTime}});
  });
  return token;
}

std::optional<ProviderAccounts::Claims> ProviderAccounts::Redeem(const std::string& token) {
  if (token.empty()) return std::nullopt;
  const auto stored = AccountStore::Get(kToken, token);
  if (!stored || !stored->is_object()) return std::nullopt;
  // The erase comes before any claims are returned, so a one-time token proves its account only if
  // its record was removed without an error.
  if (stored->value("oneTime", false)) {
    try {
      AccountStore::Erase(kToken, token);
    } catch (const std::exception&) {
      return std::nullopt;  // a code that can not be used up is not honoured
    }
  }
  return Claims{stored->value("provider", ""), FromJson(stored->value("account", json::object())),
                stored->value("nonce", "")};
}

bool ProviderAccounts::Flag(const std::string& provider, const std::string& name) {
  const auto flags = AccountStore::Get(kFlags, provider);
  return flags && flags->is_object() && flags->value(name, false);
}

void ProviderAccounts::SetFlag(const std::string& provider, const std::string& name, bool value) {
  // The provider's whole flag object is read, changed and written back, which preserves its other
  // flags. A stored value of another type is replaced by a fresh object.
  json flags = AccountStore::Get(kFlags, provider).value_or(json::object());
  if (!flags.is_object()) flags = json::object();
  flags[name] = value;
  Keep([&] { AccountStore::Put(kFlags, provider, flags); });
}

void ProviderAccounts::Keep(const std::function<void()>& write) {
  try {
    write();
  } catch (const std::exception& e) {
    Log::Error(std::string("Sign-in provider (local): ") + e.what());
  }
}

void ProviderAccounts::Hold(std::function<void()> callback) { Held().push_back(std::move(callback)); }

void ProviderAccounts::Later(std::function<void()> callback) { RunLater(std::move(callback)).Forget(); }

}  // namespace platform::signin
