/*
 * Writes each line either to an installed sink or to stderr with a level prefix. The level methods
 * all go through Write, which first checks the switch and then holds one mutex, so lines from
 * different threads do not mix.
 */
#include "platform/Log.h"

#include <atomic>
#include <iostream>
#include <mutex>

namespace platform {
namespace {
std::atomic<bool> g_enabled{true};
std::mutex g_mutex;
Log::Sink& SinkRef() {
  static Log::Sink sink;
  return sink;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
  if (!g_enabled.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(g_mutex);
  std::string line(message);
  if (auto& sink = SinkRef()) {
    // Called with the mutex held, so a sink must not log or call SetSink. It gets the level
    // separately, without the prefix.
    sink(level, line);
    return;
  }
  std::cerr << Prefix(level) << line << '\n';
}

void Log::SetEnabled(bool enabled) { g_enabled.store(enabled); }
bool Log::Enabled() { return g_enabled.load(); }

void Log::SetSink(Sink sink) {
  std::lock_guard lock(g_mutex);
  SinkRef() = std::move(sink);
}

}  // namespace platform
