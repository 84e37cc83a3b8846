/*
 * Turns pair arrays into query strings, unsent requests, plain forms and the enciphered form. Form
 * and JSON building runs each value through TrySerialize and gives up on the first one it cannot
 * write, while queries take the value's display text and do not fail. The enciphered form chains
 * the others: pairs to JSON, JSON to cipher bytes, Base64, then an ordinary two-field form. The
 * functions keep no state between calls; REST logging is looked up in the global config each time.
 */
#include "online/WebRequestBuilder.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/config/GlobalConfig.h"
#include "online/RestAPI.h"
#include "online/Xxtea.h"
#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "platform/Log.h"

namespace zelko {
namespace {

// Integer division drops an odd last item: five items count as two pairs.
size_t PairCount(const WebPairs& pairs) { return pairs.size() / 2; }

bool LogRestApi() {
  // Without a config instance, logging counts as off.
  const auto* config = GlobalConfig::Ins();
  return config && config->LogRestApi();
}

// Calls `take(key, field text)` for each pair; at a key that is not a text or a value that cannot be
// written it logs "Failed To Serialize " and the value, and stops with false.
template <class Take>
bool EachPair(const WebPairs& pairs, Take&& take) {
  // Pairs before the failing one have already gone to `take`, so on false a caller must discard
  // what it has gathered.
  for (size_t i = 0; i < PairCount(pairs); ++i) {
    const WebValue& key = pairs[2 * i];
    const WebValue& value = pairs[2 * i + 1];
    auto text = WebRequestBuilder::TrySerialize(value);
    if (!key.IsText() || !text) {
      platform::Log::Error("Failed To Serialize " + value.Text());
      return false;
    }
    take(key.Text(), std::move(*text));
  }
  return true;
}

}  // namespace

// Flags go out as "True" or "False" here, not as the "true" or "false" of a form field, and a
// missing value leaves an empty right side. For example "u" with {"id", 7, "on", true} gives
// "u?id=7&on=True".
std::string WebRequestBuilder::ParseQueries(std::string_view url, const WebPairs& pairs) {
  std::string out(url);
  out += '?';
  for (size_t i = 0; i < PairCount(pairs); ++i) {
    if (i > 0) out += '&';
    out += platform::Http::EscapeURL(pairs[2 * i].Text());
    out += '=';
    out += platform::Http::EscapeURL(pairs[2 * i + 1].Text());
  }
  return out;
}

platform::HttpRequest WebRequestBuilder::Get(std::string_view url, const WebPairs& pairs) {
  platform::HttpRequest request;
  request.method = "GET";
  request.url = ParseQueries(url, pairs);
  return request;
}

// The pairs go into the address, not into the body; only `form` is posted.
platform::HttpRequest WebRequestBuilder::Post(std::string_view url, const platform::HttpForm& form,
                                              const WebPairs& pairs) {
  return platform::Http::FormPost(ParseQueries(url, pairs), form);
}

std::optional<std::string> WebRequestBuilder::TrySerialize(const WebValue& value) { return value.FieldText(); }

platform::HttpForm WebRequestBuilder::BuilForm(const WebPairs& pairs) {
  platform::HttpForm form;
  if (!EachPair(pairs, [&](const std::string& key, std::string text) { form.AddField(key, std::move(text)); }))
    return {};
  if (LogRestApi()) RestAPI::LogRequest("BuilForm", LogText(pairs));
  return form;
}

platform::HttpForm WebRequestBuilder::BuilForm(const WebFields& fields) {
  platform::HttpForm form;
  for (const auto& [name, value] : fields) {
    auto text = TrySerialize(value);
    if (!text) {
      platform::Log::Error("Failed To Serialize (" + name + ", " + value.Text());
      return {};
    }
    form.AddField(name, std::move(*text));
  }
  return form;
}

std::string WebRequestBuilder::ToJsonString(const WebPairs& pairs) {
  // Numbers and flags become strings too: {"n", 7} gives {"n":"7"}.
  JsonValue map = JsonValue::object();
  // A repeated key keeps its first place and takes the later value.
  if (!EachPair(pairs, [&](const std::string& key, std::string text) { map[key] = std::move(text); })) return "{}";
  if (LogRestApi()) RestAPI::LogRequest("BuilForm", LogText(pairs));
  return JsonHelper::Serialize(map);
}

// If a pair cannot be written, the plain text is "{}" and the form still has both fields.
platform::HttpForm WebRequestBuilder::BuilFormWithEncryptByKey(std::string_view key, const WebPairs& pairs) {
  const std::string json = ToJsonString(pairs);
  const auto bytes = Xxtea::EncryptWithLength(json, Xxtea::KeyFromText(key));
  return BuilForm(WebPairs{"data", platform::Base64::Encode(bytes), "enc", 1});
}

std::optional<std::string> WebRequestBuilder::XxteaKey() {
  auto key = platform::BuildSettings::GetString(kXxteaKeySetting);
  if (!key || key->empty()) {
    platform::Log::Error(std::string("WebRequestBuilder: the build setting \"") + kXxteaKeySetting +
                         "\" (key of the enciphered form) is not set");
    return std::nullopt;
  }
  return key;
}

// Matches anywhere in the name and in any case, so "userToken" counts as secret, and so does
// "monkey", which contains "key".
bool WebRequestBuilder::IsSecretName(std::string_view name) {
  static constexpr std::array<std::string_view, 8> kSecret = {"key",        "token",     "password", "secret",
                                                               "auth",       "credential", "signature", "session"};
  std::string lower(name);
  // Taken as unsigned char because tolower is undefined for negative char values, which UTF-8
  // bytes may be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::any_of(kSecret.begin(), kSecret.end(),
                     [&](std::string_view secret) { return lower.find(secret) != std::string::npos; });
}

std::string WebRequestBuilder::LogText(const WebPairs& pairs) {
  std::string out;
  // Walks items, not pairs, so an odd last item still shows in the log. {"id", 7, "token", "abc"}
  // gives "id 7 token ***".
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) out += ' ';
    const bool secretValue = i % 2 == 1 && pairs[i - 1].IsText() && IsSecretName(pairs[i - 1].Text());
    out += secretValue ? std::string("***") : pairs[i].Text();
  }
  return out;
}

}  // namespace zelko
