/*
 * Runs asynchronous HTTP gets against loopback servers and checks replies, connection errors,
 * resets and time-outs. A test starts a request as a task, then steps frames until the task
 * completes, because the answer comes from outside the main thread and is handed over while frames
 * run. The two pool tests use a server that never answers, so time-outs alone decide when a
 * request ends. Pool settings and the count of requests in flight are state of `Http` itself,
 * which `Application::Reset` puts back.
 */
#include "platform/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

using namespace platform;

namespace {

class HttpTest : public test_support::EngineTest {};

// Threads of this process now.
// ThreadSanitizer runs a thread of its own, started when it first needs it.
#if defined(__SANITIZE_THREAD__)
constexpr int kToolThreads = 1;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// `__has_feature` is tested in an `#if` of its own, since a compiler without it could not parse
// the call on the `#elif` line.
constexpr int kToolThreads = 1;
#else
constexpr int kToolThreads = 0;
#endif
#else
constexpr int kToolThreads = 0;
#endif

// Counts every thread the kernel knows in this process, whoever started it, so it also shows
// threads the pool fails to count. Gives -1 when the file or the line is absent, which makes
// `others` negative in the pool test and stops it at `ASSERT_GT`.
int ProcessThreads() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

TEST_F(HttpTest, RepliesComeBackToTheMainThread) {
  test_support::LoopbackServer server([](const std::string& path) {
    if (path == "/hello") return test_support::LoopbackServer::Reply{200, "hi there", "text/plain"};
    return test_support::LoopbackServer::Reply{404, "missing", "text/plain"};
  });
  std::optional<HttpResponse> ok, missing;
  bool resumedOnMain = false;
  // The closure must stay a named variable: a coroutine made from a lambda reads its captures
  // through the closure object, so a temporary one would be gone when the first await resumes.
  auto fetch = [&]() -> Task<void> {
    ok = co_await Http::Get(server.Url("/hello"));
    resumedOnMain = OnMainThread();
    missing = co_await Http::Get(server.Url("/nothing"));
  };
  auto task = fetch();
  ASSERT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
  task.Result();
  ASSERT_TRUE(ok && missing);
  EXPECT_TRUE(resumedOnMain);
  EXPECT_TRUE(ok->ok());
  EXPECT_EQ(ok->statusCode, 200);
  EXPECT_EQ(ok->body, "hi there");
  bool typed = false;
  for (const auto& [name, value] : ok->headers)
    if (name == "Content-Type" && value == "text/plain") typed = true;
  EXPECT_TRUE(typed);
  // A 404 is a full reply, so it counts as a protocol error with its status kept, not as a
  // connection error.
  EXPECT_TRUE(missing->isProtocolError());
  EXPECT_FALSE(missing->isConnectionError());
  EXPECT_EQ(missing->statusCode, 404);
  EXPECT_EQ(server.requests(), 2);
  EXPECT_EQ(Http::InFlight(), 0);
}

TEST_F(HttpTest, RequestsWithoutAReplyReportAConnectionError) {
  // One address refuses the connection and the other has a scheme that is not served; both must
  // end with status 0, since no reply was read.
  const std::string cases[] = {
      "http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort()) + "/x",
      "file:///etc/hostname",  // only HTTP is spoken
  };
  for (const auto& url : cases) {
    auto task = Http::Get(url);
    ASSERT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); })) << url;
    const HttpResponse r = task.Result();
    EXPECT_TRUE(r.isConnectionError()) << url;
    EXPECT_FALSE(r.isProtocolError()) << url;
    EXPECT_EQ(r.statusCode, 0) << url;
  }
  // An empty URL fails at once: the task is complete before any frame is stepped.
  auto empty = Http::Get("");
  ASSERT_TRUE(empty.IsCompleted());
  EXPECT_TRUE(empty.Result().isConnectionError());
}

TEST_F(HttpTest, AResetAbortsRequestsInFlight) {
  // Atomic because the handler spins on it in the server's thread while the test thread sets it.
  std::atomic<bool> release{false};
  test_support::LoopbackServer server([&](const std::string&) {
    // Holds the reply until the test lets go (bounded, so a failing test cannot hang).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!release && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    return test_support::LoopbackServer::Reply{200, "late"};
  });
  bool continued = false;
  auto wait = [&]() -> Task<void> {
    co_await Http::Get(server.Url("/slow"));
    continued = true;
  };
  auto task = wait();
  // Waits until the server has counted the request, so the reset meets one that is really under
  // way.
  ASSERT_TRUE(test_support::StepUntil([&] { return server.requests() == 1; }));
  EXPECT_EQ(Http::InFlight(), 1);
  Application::Reset();
  EXPECT_EQ(Http::InFlight(), 0);
  // The reply is let go only after the reset, and the frames that follow give it the chance to
  // resume the coroutine wrongly. An aborted await is never resumed, so the task stays incomplete.
  release = true;
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FALSE(continued);
  EXPECT_FALSE(task.IsCompleted());
}

TEST_F(HttpTest, AServiceThatNeverAnswersCostsABoundedPoolAndEveryRequestEndsWithItsTimeOut) {
  test_support::SilentServer silent;
  Http::SetPool({8, 0.2});
  // The baseline leaves out workers that are already alive, so only threads outside the pool are
  // in it.
  const int others = ProcessThreads() - Http::Threads();
  ASSERT_GT(others, 0);
  std::vector<Task<HttpResponse>> requests;
  // Taken in turn by 8 workers, 200 waits of 0.5 s would last 12.5 s; the time-out has to run for
  // queued requests too if they are to end sooner.
  for (int i = 0; i < 200; ++i) requests.push_back(Http::Get(silent.Url("/never/" + std::to_string(i)), 0.5));
  int most = 0;
  ASSERT_TRUE(test_support::StepWithoutTimeUntil([&] {
    // Sampled on each pass before the completion check, so the peak includes the last pass.
    most = std::max(most, ProcessThreads());
    for (const auto& r : requests)
      if (!r.IsCompleted()) return false;
    return true;
  }));
  EXPECT_LE(most - others, 8 + 1 + kToolThreads) << "the workers and the queue's clock";
  for (const auto& r : requests) {
    const HttpResponse response = r.Result();
    EXPECT_TRUE(response.isConnectionError());
    EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
  }
  EXPECT_EQ(Http::InFlight(), 0);
  // Idle workers go.
  ASSERT_TRUE(test_support::StepWithoutTimeUntil([] { return Http::Threads() == 0; }));
  // Polled, because the kernel's count need not fall at the very moment the pool's own count does.
  EXPECT_TRUE(test_support::StepWithoutTimeUntil([&] { return ProcessThreads() <= others + kToolThreads; }));
}

TEST_F(HttpTest, ARequestWaitingForAWorkerEndsByItsOwnTimeOut) {
  test_support::SilentServer silent;
  // With a single worker the first request holds it for up to 20 s, so the second can only wait in
  // the queue.
  Http::SetPool({1, 10});
  auto slow = Http::Get(silent.Url("/slow"), 20);
  auto queued = Http::Get(silent.Url("/queued"), 0.2);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(test_support::StepWithoutTimeUntil([&] { return queued.IsCompleted(); }));
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Loose enough for a slow machine at a 0.2 s limit, yet far below the 20 s the worker is held.
  EXPECT_LT(waited, 5.0);
  EXPECT_FALSE(slow.IsCompleted()) << "the only worker is still on the first";
  EXPECT_NE(queued.Result().error.find("timed out"), std::string::npos) << queued.Result().error;
  EXPECT_EQ(Http::InFlight(), 1);
  Application::Reset();
  EXPECT_EQ(Http::InFlight(), 0);
  EXPECT_EQ(Http::Pool().workers, HttpPool().workers) << "a reset puts the defaults back";
}

}  // namespace
