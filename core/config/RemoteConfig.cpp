#include "core/config/RemoteConfig.h"

#include <charconv>

#include "platform/Application.h"
#include "platform/Log.h"

namespace zelko {
namespace {

std::map<std::string, std::string>& Values() {
  static auto* values = [] {
    auto* map = new std::map<std::string, std::string>();
    platform::Application::AddResetHook([map] { map->clear(); });
    return map;
  }();
  return *values;
}

}  // namespace

int RemoteConfig::GetInt(const std::string& key, int defaultValue) {
  auto it = Values().find(key);
  if (it == Values().end()) return defaultValue;
  const std::string& text = it->second;
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return defaultValue;
  int value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last) {
    platform::Log::Error("RemoteConfig: the value of " + key + " is not an integer: " + text);
    return defaultValue;
  }
  return value;
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = Values().find(key);
  return it == Values().end() ? defaultValue : it->second;
}

void RemoteConfig::Activate(std::map<std::string, std::string> values) { Values() = std::move(values); }

}  // namespace zelko
