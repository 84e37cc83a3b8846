// Cost of a web request through RestAPI (query building, a worker thread, the hand-back to the main
// thread, the frame that resumes the task, the JSON mapping) against the bare libcurl request to the
// same loopback server: a fresh handle, the same GET, the body read into a string.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <string>
#include <thread>
#include <vector>

#include "online/JsonMapper.h"
#include "online/RestAPI.h"
#include "platform/Application.h"
#include "platform/MainThread.h"

namespace rest_bench {
namespace {

// Three benchmarks time the same loopback GET at rising cost. The first makes the request with
// libcurl alone, the second sends it through RestAPI, and the third also maps the reply into
// Board. One shared Server answers them with a fixed JSON text, so the differences come from the
// client side. The RestAPI runs go through RunOnMainThread, which starts a task and steps the
// application until the task completes.
struct Row {
  std::string userId;
  std::string userName;
  uint64_t value = 0;
  int32_t rank = -1;
  std::string metadata;
  ZELKO_JSON_FIELDS(Row, userId, userName, value, rank, metadata)
};

// The field names here and in Row match the keys that BoardReply writes, so a key renamed there
// must be renamed here too.
struct Board {
  int32_t code = -1;
  std::vector<Row> scores;
  int64_t maxRange = -1;
  ZELKO_JSON_FIELDS(Board, code, scores, maxRange)
};

// A top board of ten rows, about 1 KB, as the leaderboard service answers it.
std::string BoardReply() {
  // Row 0 is user-0, "Player 4800", value 1000000, rank 1; row 9 ends at value 991000, rank 10.
  std::string rows;
  for (int i = 0; i < 10; ++i) {
    if (i) rows += ",";
    rows += R"({"userId":"user-)" + std::to_string(i) + R"(","userName":"Player )" + std::to_string(4800 + i) +
            R"(","value":)" + std::to_string(1'000'000 - i * 1000) + R"(,"rank":)" + std::to_string(i + 1) +
            R"(,"metadata":""})";
  }
  return R"({"code":0,"scores":[)" + rows + R"(],"maxRange":250})";
}

class Server {
 public:
  // The port is bound before the thread starts, and the constructor waits until the server runs,
  // so Url is valid and the first request finds a listener.
  Server() {
    server_.Get("/leaderboard/top", [](const httplib::Request&, httplib::Response& r) {
      static const std::string reply = BoardReply();
      r.set_content(reply, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // stop() makes the listen call return, so the join can finish; destroying a joinable std::thread
  // would end the process.
  ~Server() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/leaderboard/top"; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

Server& TheServer() {
  static Server server;
  return server;
}

// libcurl may deliver a body in several pieces, hence the append. Returning any other count than
// the bytes received would abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BM_BareCurlGet(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const std::string url = TheServer().Url() + "?id=lumeravox%3ALUMERA_VOX&timeSpan=1&maxRow=10";
  for (auto _ : state) {
    std::string body;
    // A new handle has no open connection to reuse, so the connect is part of the measured cost.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 20000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("bare request failed");
    curl_easy_cleanup(curl);
    benchmark::DoNotOptimize(body);
  }
}
// Wall time is reported because the waiting and the server's work do not show in this thread's CPU
// time.
BENCHMARK(BM_BareCurlGet)->UseRealTime();

template <class Request>
void RunOnMainThread(benchmark::State& state, Request request) {
  platform::MainThread::Bind();
  platform::Application::Reset();
  for (auto _ : state) {
    auto task = request();
    // The task needs frames to finish, so this loop supplies them, and the yield gives the worker
    // and server threads a chance to run.
    while (!task.IsCompleted()) {
      platform::Application::Step(0);
      std::this_thread::yield();
    }
    if (task.IsFaulted()) state.SkipWithError("request through RestAPI failed");
    benchmark::DoNotOptimize(task);
  }
  platform::Application::Reset();
}

void BM_RestApiGet(benchmark::State& state) {
  const std::string url = TheServer().Url();
  RunOnMainThread(state, [&] { return zelko::RestAPI::GET(url, {"id", "lumeravox:LUMERA_VOX", "timeSpan", 1, "maxRow", 10}); });
}
BENCHMARK(BM_RestApiGet)->UseRealTime();

void BM_RestApiGetTyped(benchmark::State& state) {
  const std::string url = TheServer().Url();
  RunOnMainThread(state, [&] {
    return zelko::RestAPI::GET<Board>(url, {"id", "lumeravox:LUMERA_VOX", "timeSpan", 1, "maxRow", 10});
  });
}
BENCHMARK(BM_RestApiGetTyped)->UseRealTime();

}  // namespace
}  // namespace rest_bench

