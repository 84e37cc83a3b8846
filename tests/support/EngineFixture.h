/*
 * Test fixtures derive from EngineTest, whose members set up a unique folder and redirect the log
 * before SetUp resets the engine. Frames then run only when a test steps them, and what is logged
 * collects in memory for its checks. TearDown resets the engine while folder and recorder still
 * exist, since members are destroyed after it.
 */
#pragma once
// A fresh engine for each test, with its own persistent-data folder and a log recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace test_support {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("lumeravox-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Records every line written while alive, then restores the default sink.
class LogCapture {
 public:
  struct Line {
    platform::LogLevel level;
    std::string text;
  };
  LogCapture() {
    // The sink holds `this`, so a capture can't be copied. Captures don't nest: a second one takes
    // over the sink, and its end brings back the default, not the first.
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& text) {
      lines_.push_back({level, text});
    });
  }
  ~LogCapture() { platform::Log::SetSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
      if (l.level == platform::LogLevel::Error) out.push_back(l.text);
    return out;
  }
  // The fragment must lie within one line; text split over two isn't found.
  bool Contains(const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
  }
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

class EngineTest : public ::testing::Test {
 protected:
  // An override in a derived fixture must call this one.
  void SetUp() override {
    platform::Files::SetPersistentDataPath(dir_.path());
    platform::Log::SetEnabled(true);
    platform::Application::Reset();
  }
  void TearDown() override {
    platform::Application::Reset();
    platform::Files::SetPersistentDataPath({});
  }
  // One frame of dt seconds.
  void Step(double dt = 1.0 / 60.0) { platform::Application::Step(dt); }
  void Advance(double seconds, double dt = 1.0 / 60.0) { platform::Application::Advance(seconds, dt); }

  TempDir dir_;
  LogCapture log_;
};

}  // namespace test_support
