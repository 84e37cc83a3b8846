/*
 * Configuration values are held as text in one process-wide state: defaults set in code, fetched
 * values that wait, and active values. A fetch fills the waiting map from the test override or the
 * JSON file, and an activate moves it over the active map. Reads look among the active values
 * first and the defaults second, so a fetch alone changes no read. Text is made once on the way
 * in; ConfigValue parses it again at each typed request.
 */
#include "platform/firebase/RemoteConfigService.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "platform/Application.h"
#include "platform/Culture.h"
#include "platform/Resources.h"
#include "platform/firebase/FirebaseFaults.h"

namespace platform::firebase {

using nlohmann::json;

namespace {

struct Config {
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> active;
  // No map at all means that no fetch is waiting; an empty map is a fetch that found no values,
  // and activating it clears the active ones.
  std::optional<std::map<std::string, std::string>> fetched;  // not yet activated
  std::optional<std::filesystem::path> sourceFile;
  std::optional<std::map<std::string, json>> remoteOverride;
};

Config& State() {
  static Config* config = [] {
    auto* c = new Config();
    Application::AddResetHook([c] { *c = Config(); });
    return c;
  }();
  return *config;
}

// Strings are taken raw because dump() would put quotes around them. Integers, null, arrays and
// objects go through dump(), so 5 becomes "5" and null becomes "null".
std::string Text(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_float()) return Culture::ToString(value.get<double>());
  return value.dump();
}

std::map<std::string, std::string> Texts(const std::map<std::string, json>& values) {
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : values) out[key] = Text(value);
  return out;
}

std::string Lower(std::string text) {
  // Taken as unsigned char because std::tolower is undefined for a negative char, which a UTF-8
  // byte can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// StringValue does not call this, so a missing key reads there as an empty text while the typed
// conversions throw.
void ConfigValue::RequireValue() const {
  if (source_ == Source::Static) throw FirebaseException("the key has no value");
}

std::string ConfigValue::StringValue() const { return text_; }

int64_t ConfigValue::LongValue() const {
  RequireValue();
  int64_t value = 0;
  if (Culture::TryParseLong(text_, value)) return value;
  double number = 0;
  // "1e3" is accepted as 1000 because truncating changes nothing; "1.5" goes on to the throw. The
  // bound stays under the int64_t maximum of about 9.22e18, above which the cast would be
  // undefined, and it also turns infinity away.
  if (Culture::TryParseDouble(text_, number) && std::trunc(number) == number && std::abs(number) < 9.2e18)
    return static_cast<int64_t>(number);
  throw FirebaseException("\"" + text_ + "\" is not an integer");
}

double ConfigValue::DoubleValue() const {
  RequireValue();
  double value = 0;
  if (Culture::TryParseDouble(text_, value)) return value;
  throw FirebaseException("\"" + text_ + "\" is not a number");
}

bool ConfigValue::BooleanValue() const {
  RequireValue();
  const std::string t = Lower(text_);
  if (t == "true" || t == "1" || t == "yes" || t == "y" || t == "on" || t == "t") return true;
  if (t == "false" || t == "0" || t == "no" || t == "n" || t == "off" || t == "f") return false;
  throw FirebaseException("\"" + text_ + "\" is not a boolean");
}

Task<void> RemoteConfigService::SetDefaultsAsync(std::map<std::string, json> defaults) {
  // Merged key by key: a later call replaces the keys it names and leaves the others.
  for (auto& [key, text] : Texts(defaults)) State().defaults[key] = std::move(text);
  return Task<void>::CompletedTask();
}

ConfigValue RemoteConfigService::GetValue(const std::string& key) {
  const auto& s = State();
  if (auto it = s.active.find(key); it != s.active.end()) return ConfigValue(it->second, ConfigValue::Source::Remote);
  if (auto it = s.defaults.find(key); it != s.defaults.end())
    return ConfigValue(it->second, ConfigValue::Source::Default);
  return ConfigValue({}, ConfigValue::Source::Static);
}

Task<void> RemoteConfigService::FetchAsync() {
  co_await FirebaseFaults::Enter(FirebaseOperation::RemoteConfigFetch);
  auto& s = State();
  if (s.remoteOverride) {
    s.fetched = Texts(*s.remoteOverride);
    co_return;
  }
  const auto file = SourceFile();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    // A missing file counts as a successful fetch, so the next activate empties the active map and
    // reads fall back to the defaults.
    s.fetched = std::map<std::string, std::string>{};
    co_return;
  }
  std::ifstream in(file);
  // The false makes bad JSON come back as a discarded value instead of a parse exception, so it
  // shares the error below with a top level that is no object. An earlier fetch still waiting is
  // kept in both cases.
  const json values = json::parse(in, nullptr, false);
  if (values.is_discarded() || !values.is_object())
    throw FirebaseException("the configuration file is not a JSON object: " + file.string());
  std::map<std::string, json> read;
  for (const auto& [key, value] : values.items()) read[key] = value;
  s.fetched = Texts(read);
}

Task<bool> RemoteConfigService::ActivateAsync() {
  co_await FirebaseFaults::Enter(FirebaseOperation::RemoteConfigActivate);
  auto& s = State();
  if (!s.fetched) co_return false;
  // Compared before the move empties the source. Fetching {"a": "1"} over the same active map
  // gives false, though the fetch is used up.
  const bool changed = *s.fetched != s.active;
  s.active = std::move(*s.fetched);
  // A moved-from optional still holds a map, so without this the next activate would install its
  // leftovers.
  s.fetched.reset();
  co_return changed;
}

Task<bool> RemoteConfigService::FetchAndActivateAsync() {
  co_await FetchAsync();
  co_return co_await ActivateAsync();
}

void RemoteConfigService::SetSourceFile(std::filesystem::path file) { State().sourceFile = std::move(file); }

std::filesystem::path RemoteConfigService::SourceFile() {
  const auto& s = State();
  return s.sourceFile ? *s.sourceFile : Resources::Root() / "RemoteConfig.json";
}

void RemoteConfigService::SetRemoteValues(std::map<std::string, json> values) {
  // Stays in force for every later fetch until a reset, and even an empty map keeps the file from
  // being read.
  State().remoteOverride = std::move(values);
}

}  // namespace platform::firebase
