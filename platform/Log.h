#pragma once
// The engine log: one switch silences every line; a sink lets tests read what was written.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // The one switch: when off, nothing is written at any level.
  static void SetEnabled(bool enabled);
  static bool Enabled();

  // Replaces where lines go (stderr by default); an empty sink restores the default.
  static void SetSink(Sink sink);
};

}  // namespace platform
