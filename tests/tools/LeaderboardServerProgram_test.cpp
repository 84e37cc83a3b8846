// The leaderboard service program as a developer runs it: a child process on an ephemeral port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"
#include "online/WebRequestBuilder.h"
#include "online/Xxtea.h"
#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "platform/Http.h"
#include "support/EngineFixture.h"

extern char** environ;

namespace {

// A child with stdout and stderr on one pipe. Killed and reaped when it goes, whatever happened.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // The next line of output, waiting at most `seconds` of real time for it.
  std::optional<std::string> Line(double seconds = 20) {
    const auto until =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    while (true) {
      if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (!Fill(until)) return std::nullopt;
    }
  }
  // Everything up to the end of output, and the exit status; none when it does not end in time.
  std::optional<int> Exit(std::string* rest = nullptr, double seconds = 20) {
    const auto until =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    while (Fill(until)) {
    }
    if (rest) *rest = buffer_;
    // Its output ends when the process does.
    if (!ended_) return std::nullopt;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Signal(int signal) { ::kill(pid_, signal); }

 private:
  // Reads what is there; false at the end of output or when the time is up.
  bool Fill(std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  bool ended_ = false;
};

class LeaderboardServerProgramTest : public ::testing::Test {
 protected:
  std::vector<std::string> Args(std::vector<std::string> more) const {
    std::vector<std::string> args{ZELKO_LEADERBOARD_SERVER, "--db", (dir_.path() / "boards.db").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // The port of the "Leaderboard service on http://127.0.0.1:<port>/leaderboard/" line.
  static int PortOf(const std::optional<std::string>& line) {
    std::smatch match;
    if (!line || !std::regex_search(*line, match,
                                    std::regex(R"(^Leaderboard service on http://127\.0\.0\.1:(\d+)/leaderboard/)")))
      return -1;
    return std::stoi(match[1]);
  }

  test_support::TempDir dir_;
};

TEST_F(LeaderboardServerProgramTest, ServesWithTheGamesKeyAndKeepsTheBoardsAcrossRuns) {
  // The program reads the key from the game's own build settings, as the client does.
  const auto key = zelko::WebRequestBuilder::XxteaKey();
  ASSERT_TRUE(key);
  platform::HttpForm form;
  const std::string pairs = R"({"id":"g7:A","score":"4200","userId":"dev","metadata":""})";
  form.AddField("data",
                platform::Base64::Encode(zelko::Xxtea::EncryptWithLength(pairs, zelko::Xxtea::KeyFromText(*key))));
  form.AddField("enc", "1");
  const std::string top = "/leaderboard/top?id=g7%3AA&userId=dev&timeSpan=3&timeForm=0&maxRow=25";

  for (const int signal : {SIGTERM, SIGINT}) {
    Child child(Args({"--port", "0"}));
    ASSERT_TRUE(child.started());
    const auto line = child.Line();
    const int port = PortOf(line);
    ASSERT_GT(port, 0) << line.value_or("<no output>");
    httplib::Client client("127.0.0.1", port);
    if (signal == SIGTERM) {
      const auto posted = client.Post("/leaderboard/report-v3?", form.Encode(), "application/x-www-form-urlencoded");
      ASSERT_TRUE(posted);
      EXPECT_EQ(posted->status, 200) << posted->body;
    }
    // The second run finds what the first stored.
    const auto got = client.Get(top.c_str());
    ASSERT_TRUE(got);
    const auto board = nlohmann::json::parse(got->body);
    ASSERT_EQ(board["scores"].size(), 1u) << got->body;
    EXPECT_EQ(board["scores"][0]["value"], 4200);
    child.Signal(signal);
    EXPECT_EQ(child.Exit(), 0);
  }
}

TEST_F(LeaderboardServerProgramTest, RefusesToStartWithoutAKeyOrAPort) {
  const auto settings = dir_.path() / "settings.json";
  std::ofstream(settings) << R"({"restTimeOutSeconds":"20"})";
  {
    Child child(Args({"--port", "0", "--settings", settings.string()}));
    std::string output;
    EXPECT_EQ(child.Exit(&output), 2);
    EXPECT_NE(output.find("xxteaKey"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "boards.db")) << "nothing is made before the key is there";
  }
  {
    test_support::SilentServer taken;  // holds a port
    const std::string url = taken.Url("");
    const std::string port = url.substr(url.rfind(':') + 1);
    Child child(Args({"--port", port}));
    std::string output;
    EXPECT_EQ(child.Exit(&output), 1);
    EXPECT_NE(output.find("cannot listen"), std::string::npos) << output;
  }
  {
    Child child(Args({"--port", "70000"}));
    EXPECT_EQ(child.Exit(), 2);
  }
}

}  // namespace
