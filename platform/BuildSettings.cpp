#include "platform/BuildSettings.h"

#include <filesystem>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {
namespace {

struct State {
  std::mutex mutex;
  bool loaded = false;
  std::filesystem::path root;  // the resources folder the values were read from
  std::map<std::string, std::string, std::less<>> values;
  std::map<std::string, std::optional<std::string>, std::less<>> overrides;
};

State& Settings() {
  static State state;
  return state;
}

void Load(State& state) {
  state.loaded = true;
  state.values.clear();
  state.root = Resources::Root();
  const auto path = state.root / "BuildSettings.json";
  if (!Files::Exists(path)) {
    Log::Error("BuildSettings: can not find " + path.string());
    return;
  }
  const auto text = Files::ReadAllText(path);
  if (!text) return;  // Files has logged why
  // Parse without exceptions: a parser message may quote the text, and the text holds secrets.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Error("BuildSettings: " + path.string() + " is not a JSON object");
    return;
  }
  for (const auto& [name, value] : json.items()) {
    if (!value.is_string()) {
      Log::Error("BuildSettings: setting \"" + name + "\" is not a string; ignored");
      continue;
    }
    state.values[name] = value.get<std::string>();
  }
}

}  // namespace

std::optional<std::string> BuildSettings::GetString(const std::string& name) {
  auto& state = Settings();
  std::lock_guard lock(state.mutex);
  if (auto it = state.overrides.find(name); it != state.overrides.end()) return it->second;
  // Settings belong to the resources they ship with: a new root is read afresh.
  if (!state.loaded || state.root != Resources::Root()) Load(state);
  if (auto it = state.values.find(name); it != state.values.end()) return it->second;
  return std::nullopt;
}

void BuildSettings::Reload() {
  auto& state = Settings();
  std::lock_guard lock(state.mutex);
  state.loaded = false;
  state.values.clear();
  state.overrides.clear();
}

void BuildSettings::SetForTesting(const std::string& name, std::optional<std::string> value) {
  auto& state = Settings();
  std::lock_guard lock(state.mutex);
  state.overrides[name] = std::move(value);
}

}  // namespace platform
