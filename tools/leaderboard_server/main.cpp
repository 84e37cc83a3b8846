// The leaderboard service for development: serves the game's leaderboard protocol on 127.0.0.1.
//   leaderboard_server [--port 8890] [--host 127.0.0.1]
//                      [--db leaderboard.db | --store redis://HOST:PORT[/DB] [--read-replica redis://HOST:PORT[/DB] ...]]
//                      [--settings assets/BuildSettings.json] [--threads N] [--per-address N]
// Port 0 takes any free port. The first line on stdout names the address. SIGINT or SIGTERM stop it.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "online/WebRequestBuilder.h"
#include "tools/leaderboard_server/LeaderboardService.h"

namespace {

struct Arguments {
  std::string host = "127.0.0.1";
  int port = 8890;
  std::string db = "leaderboard.db";
  std::vector<std::string> readReplicas;
  std::string settings = std::string(ZELKO_ASSETS_DIR) + "/BuildSettings.json";
  int threads = 0;
  int perAddress = 0;
};

int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "leaderboard_server: " << problem << "\n";
  std::cerr << "usage: leaderboard_server [--port N (0: any free port)] [--host ADDRESS]"
               " [--db FILE | --store FILE | --store redis://[:PASSWORD@]HOST[:PORT][/DB]"
               " [--read-replica redis://[:PASSWORD@]HOST[:PORT][/DB] ...]]"
               " [--settings BuildSettings.json] [--threads N] [--per-address N (connections from one address)]\n";
  return 2;
}

std::optional<int> Number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// The key of the enciphered forms, from the same build setting the game reads. Never printed.
std::optional<std::string> ReadKey(const std::string& path, std::string& problem) {
  std::ifstream file(path);
  if (!file) {
    problem = "cannot read the settings " + path;
    return std::nullopt;
  }
  const auto json = nlohmann::json::parse(file, nullptr, false);
  const char* name = zelko::WebRequestBuilder::kXxteaKeySetting;
  if (!json.is_object() || !json.contains(name) || !json[name].is_string() || json[name].get<std::string>().empty()) {
    problem = std::string("the settings ") + path + " have no text \"" + name + "\"";
    return std::nullopt;
  }
  return json[name].get<std::string>();
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--help" || flag == "-h") return Usage({});
    if (i + 1 >= argc) return Usage(std::string(flag) + " needs a value");
    const std::string value = argv[++i];
    if (flag == "--host") {
      args.host = value;
    } else if (flag == "--db" || flag == "--store") {
      args.db = value;
    } else if (flag == "--read-replica") {
      args.readReplicas.push_back(value);
    } else if (flag == "--settings") {
      args.settings = value;
    } else if (flag == "--port" || flag == "--threads" || flag == "--per-address") {
      const auto number = Number(value, flag == "--per-address" ? 1 : 0,
                                 flag == "--port" ? 65535 : flag == "--threads" ? 1024 : 1000000);
      if (!number) return Usage(std::string(flag) + " " + value + " is not a number in range");
      (flag == "--port" ? args.port : flag == "--threads" ? args.threads : args.perAddress) = *number;
    } else {
      return Usage("unknown option " + std::string(flag));
    }
  }

  std::string problem;
  auto key = ReadKey(args.settings, problem);
  if (!key) return Usage(problem);
  // Signals go to the watcher thread only: blocked before any thread starts (the store has one).
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  auto opened = zelko::tools::LeaderboardStore::Open(args.db, args.readReplicas);
  if (!opened) {
    std::cerr << "leaderboard_server: " << opened.error() << "\n";
    return 1;
  }
  std::shared_ptr<zelko::tools::LeaderboardStore> store = std::move(*opened);

  // Every connection is a descriptor: as many as the system lets this process have.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }

  zelko::tools::LeaderboardService::Options options;
  options.key = *key;
  options.threads = args.threads;
  if (args.perAddress > 0) options.maxPerAddress = args.perAddress;
  zelko::tools::LeaderboardService service(store, options);
  const int port = service.Bind(args.host, args.port);
  if (port < 0) {
    std::cerr << "leaderboard_server: cannot listen on " << args.host << ":" << args.port << "\n";
    return 1;
  }
  std::cout << "Leaderboard service on http://" << args.host << ":" << port << "/leaderboard/ (boards in " << store->Describe()
            << ")" << std::endl;

  std::thread watcher([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.Stop();
  });
  service.Serve();
  // Serving ended on its own: let the watcher go too.
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  return 0;
}
