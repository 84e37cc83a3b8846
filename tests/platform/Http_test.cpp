#include "platform/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/Application.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

using namespace platform;

namespace {

class HttpTest : public test_support::EngineTest {};

TEST_F(HttpTest, RepliesComeBackToTheMainThread) {
  test_support::LoopbackServer server([](const std::string& path) {
    if (path == "/hello") return test_support::LoopbackServer::Reply{200, "hi there", "text/plain"};
    return test_support::LoopbackServer::Reply{404, "missing", "text/plain"};
  });
  std::optional<HttpResponse> ok, missing;
  bool resumedOnMain = false;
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
  EXPECT_TRUE(missing->isProtocolError());
  EXPECT_FALSE(missing->isConnectionError());
  EXPECT_EQ(missing->statusCode, 404);
  EXPECT_EQ(server.requests(), 2);
  EXPECT_EQ(Http::InFlight(), 0);
}

TEST_F(HttpTest, RequestsWithoutAReplyReportAConnectionError) {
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
  auto empty = Http::Get("");
  ASSERT_TRUE(empty.IsCompleted());
  EXPECT_TRUE(empty.Result().isConnectionError());
}

TEST_F(HttpTest, AResetAbortsRequestsInFlight) {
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
  ASSERT_TRUE(test_support::StepUntil([&] { return server.requests() == 1; }));
  EXPECT_EQ(Http::InFlight(), 1);
  Application::Reset();
  EXPECT_EQ(Http::InFlight(), 0);
  release = true;
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FALSE(continued);
  EXPECT_FALSE(task.IsCompleted());
}

}  // namespace
