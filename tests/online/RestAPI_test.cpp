/*
 * Drives the HTTP client against small servers on this machine and checks both ends: the server
 * records what arrived, and the test looks at the text, the mapped object or the error that comes
 * back. Requests are coroutine tasks, so a test steps the engine until the task completes; the
 * handlers meanwhile run on the server's threads and share the recorded request under a mutex.
 * Failures are compared by message, since refused statuses, cut replies, closed ports, time-outs
 * and bad certificates all arrive as exceptions. The time-out is a build setting that the fixture
 * shortens and restores.
 */
#include "online/RestAPI.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"
#include "core/config/GlobalConfig.h"
#include "online/JsonMapper.h"
#include "online/Xxtea.h"
#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "platform/Http.h"
#include "support/EngineFixture.h"

using test_support::LoopbackServer;
using platform::Task;
using zelko::RestAPI;
using zelko::WebPairs;

namespace {

// The numbers start at -1, which no reply here sends, so a field left alone by the mapping can be
// told from one that was set to 0.
struct Board {
  int32_t code = -1;
  std::vector<std::string> scores;
  int64_t maxRange = -1;
  // Fields are matched by these names. The "extra" member of the server's reply is not listed and
  // is passed over without an error.
  ZELKO_JSON_FIELDS(Board, code, scores, maxRange)
};

// What the server saw of the last request.
struct Seen {
  // Handlers write from the server's threads while the test reads from the main one, so both sides
  // take this lock.
  std::mutex mutex;
  std::string method, path, body, contentType;
  // Filled from the library's multimap, so the pairs are sorted by name and not in the order in
  // which they were sent.
  std::vector<std::pair<std::string, std::string>> params;
  int count = 0;

  void Record(const httplib::Request& request) {
    std::lock_guard lock(mutex);
    method = request.method;
    path = request.path;
    body = request.body;
    contentType = request.get_header_value("Content-Type");
    params.assign(request.params.begin(), request.params.end());
    ++count;
  }
};

class RestAPITest : public test_support::EngineTest {
 protected:
  // Five seconds bound a request that gets stuck, so a broken test fails soon instead of waiting
  // for the shipped time-out.
  void SetUp() override {
    EngineTest::SetUp();
    platform::BuildSettings::SetForTesting(RestAPI::kTimeOutSetting, "5");
  }
  // Reload drops the value set for testing; otherwise it would carry over into later tests of the
  // same process.
  void TearDown() override {
    platform::BuildSettings::Reload();
    EngineTest::TearDown();
  }

  // Steps the engine instead of blocking, because a request resumes on the main thread and would
  // never finish if that thread just waited. A failed request throws here.
  template <class T>
  static T Await(Task<T> task) {
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    return task.Result();
  }
  // The failure's message, or "<no failure>".
  template <class T>
  static std::string Failure(Task<T> task) {
    // The two texts in angle brackets stand apart from real messages, so a request that hangs or
    // unexpectedly succeeds shows up as such in the comparison.
    if (!test_support::StepUntil([&] { return task.IsCompleted(); })) return "<still running>";
    try {
      task.Result();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "<no failure>";
  }

  // Declared before the server, so it is destroyed after it: a handler still running during
  // tear-down has a valid object to write to.
  Seen seen_;
  LoopbackServer server_{[this](httplib::Server& s) {
    s.Get("/board", [this](const httplib::Request& q, httplib::Response& r) {
      seen_.Record(q);
      r.set_content(R"({"code":0,"scores":["a","b"],"extra":true})", "application/json");
    });
    s.Post("/board", [this](const httplib::Request& q, httplib::Response& r) {
      seen_.Record(q);
      // maxRange is text here although Board expects a number, which makes this reply the case of
      // a field of another kind.
      r.set_content(R"({"code":0,"maxRange":"not a number"})", "application/json");
    });
    s.Get("/echo", [this](const httplib::Request& q, httplib::Response& r) {
      seen_.Record(q);
      r.set_content("plain text", "text/plain");
    });
    s.Get("/status/(\\d+)", [](const httplib::Request& q, httplib::Response& r) {
      // The status to answer with is taken from the path: /status/404 answers 404.
      r.status = std::stoi(q.matches[1]);
      r.set_content("{\"code\":1}", "application/json");
    });
    s.Post("/status/(\\d+)", [](const httplib::Request& q, httplib::Response& r) { r.status = std::stoi(q.matches[1]); });
    s.Get("/short", [](const httplib::Request&, httplib::Response& r) {
      // Promises 100 bytes, sends 5 and hangs up.
      r.set_content_provider(100, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
        // The five bytes are the start of a JSON object. Returning false then breaks off the reply
        // well short of the promised length.
        if (offset == 0) sink.write("{\"a\":", 5);
        return false;
      });
    });
  }};
};

TEST_F(RestAPITest, GetSendsEscapedQueriesAndResumesOnTheMainThread) {
  bool onMain = false;
  std::string text;
  // Names and values alternate. The last name, "top", has no value and is dropped, so seven
  // entries make three fields. The value of "name" holds the characters that would split or end a
  // field if they were not escaped.
  const WebPairs query{"name", "a&b=c d", "id", "g7:A", "n", 25, "top"};
  // The coroutine reaches its captures through this lambda object, so the lambda is a named local
  // that outlives the task. Calling a temporary would leave the captures dangling after the first
  // suspension.
  auto run = [&]() -> Task<void> {
    text = co_await RestAPI::GET(server_.Url("/echo"), query);
    onMain = platform::OnMainThread();
  };
  Await(run());
  EXPECT_EQ(text, "plain text");
  EXPECT_TRUE(onMain);
  std::lock_guard lock(seen_.mutex);
  EXPECT_EQ(seen_.method, "GET");
  // The server reads back exactly the values given, and no more fields.
  EXPECT_EQ(seen_.params,
            (std::vector<std::pair<std::string, std::string>>{{"id", "g7:A"}, {"n", "25"}, {"name", "a&b=c d"}}));
}

TEST_F(RestAPITest, TypedRepliesMapByFieldName) {
  const Board board = Await(RestAPI::GET<Board>(server_.Url("/board"), {}));
  EXPECT_EQ(board.code, 0);
  EXPECT_EQ(board.scores, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(board.maxRange, -1) << "a missing field keeps its default";

  const Board posted = Await(RestAPI::POST<Board>(server_.Url("/board"), WebPairs{"id", "g7:A", "score", 12}));
  EXPECT_EQ(posted.code, 0);
  EXPECT_EQ(posted.maxRange, -1) << "a field of another kind keeps its default";
  std::lock_guard lock(seen_.mutex);
  EXPECT_EQ(seen_.method, "POST");
  EXPECT_EQ(seen_.contentType, "application/x-www-form-urlencoded");
  // The colon is escaped as %3A and the number 12 travels as text. The next check reads the same
  // body back through the server's own form parser.
  EXPECT_EQ(seen_.body, "id=g7%3AA&score=12");
  EXPECT_EQ(seen_.params, (std::vector<std::pair<std::string, std::string>>{{"id", "g7:A"}, {"score", "12"}}));
}

TEST_F(RestAPITest, EncipheredFormReachesTheServerIntact) {
  // Fifteen characters, one short of the 16 bytes of an XXTEA key, so the test also covers a text
  // that does not fill the key.
  const std::string key = "0123456789abcde";
  // Stays empty if the form is not marked as enciphered or its data is not Base64, and an empty
  // optional never equals the expected text. It is declared before the server whose handler writes
  // to it.
  std::optional<std::string> deciphered;
  LoopbackServer leaderboard([&](httplib::Server& s) {
    s.Post("/leaderboard/report-v3", [&](const httplib::Request& q, httplib::Response& r) {
      if (q.get_param_value("enc") == "1") {
        if (auto bytes = platform::Base64::Decode(q.get_param_value("data")))
          deciphered = zelko::Xxtea::DecryptWithLength(*bytes, zelko::Xxtea::KeyFromText(key));
      }
      r.set_content("{\"code\":0}", "application/json");
    });
  });
  const auto form = zelko::WebRequestBuilder::BuilFormWithEncryptByKey(
      key, {"id", "lumeravox:LUMERA_VOX", "score", uint64_t{1500000}, "userId", "u 1+2", "metadata", ""});
  EXPECT_EQ(Await(RestAPI::POST(leaderboard.Url("/leaderboard/report-v3"), form)), "{\"code\":0}");
  // The fields keep the order in which they were given, the number 1500000 becomes a string, and
  // the empty metadata is sent rather than left out.
  EXPECT_EQ(deciphered, R"({"id":"lumeravox:LUMERA_VOX","score":"1500000","userId":"u 1+2","metadata":""})");
}

TEST_F(RestAPITest, ErrorStatusesFailWithTheHttpErrorMessage) {
  const std::pair<int, std::string> cases[] = {
      {404, "HTTP/1.1 404 Not Found"}, {429, "HTTP/1.1 429 Too Many Requests"}, {503, "HTTP/1.1 503 Service Unavailable"}};
  for (const auto& [status, line] : cases) {
    const std::string url = server_.Url("/status/" + std::to_string(status));
    // The query is sent but stays out of the message: the expected text ends in the plain address,
    // without "?q=1".
    EXPECT_EQ(Failure(RestAPI::GET(url, {"q", 1})), "HTTP ERROR " + line + " " + url) << "the address without query";
    EXPECT_EQ(Failure(RestAPI::GET<Board>(url, {})), "HTTP ERROR " + line + " " + url);
    EXPECT_EQ(Failure(RestAPI::POST(url, platform::HttpForm{})), "HTTP ERROR " + line + " " + url);
  }
}

TEST_F(RestAPITest, RepliesThatAreNotJsonOrCutShortFail) {
  // The body "plain text" arrives with status 200, so the failure comes from the JSON parser and
  // not from the transport. The same reply asked for as text is no failure.
  const std::string notJson = Failure(RestAPI::GET<Board>(server_.Url("/echo"), {}));
  EXPECT_NE(notJson.find("parse error"), std::string::npos) << notJson;
  EXPECT_EQ(Failure(RestAPI::GET(server_.Url("/echo"), {})), "<no failure>") << "as text it is fine";

  const std::string cut = Failure(RestAPI::GET(server_.Url("/short"), {}));
  EXPECT_TRUE(cut.starts_with("HTTP ERROR ")) << cut;
  EXPECT_TRUE(cut.ends_with(" " + server_.Url("/short"))) << cut;
  // The typed form reports the transport error as well; the half document never gets as far as the
  // parser.
  EXPECT_TRUE(Failure(RestAPI::GET<Board>(server_.Url("/short"), {})).starts_with("HTTP ERROR "));
}

TEST_F(RestAPITest, RequestsWithoutAReplyFailInEveryForm) {
  // A port on which nothing listens: the connection is refused, so there is no status line to
  // quote and only the start and end of the message are fixed.
  const std::string url =
      "http://127.0.0.1:" + std::to_string(test_support::LoopbackServer::ClosedPort()) + "/leaderboard/update-name";
  for (const std::string& failure :
       {Failure(RestAPI::GET(url, {})), Failure(RestAPI::POST(url, platform::HttpForm{})),
        Failure(RestAPI::POST<Board>(url, WebPairs{"a", 1}))}) {
    EXPECT_TRUE(failure.starts_with("HTTP ERROR ")) << failure;
    EXPECT_TRUE(failure.ends_with(" " + url)) << failure;
  }
}

TEST_F(RestAPITest, AServerThatNeverAnswersTimesOut) {
  test_support::SilentServer silent;
  // Replaces the five seconds from SetUp for this request.
  platform::BuildSettings::SetForTesting(RestAPI::kTimeOutSetting, "0.3");
  const auto started = std::chrono::steady_clock::now();
  const std::string failure = Failure(RestAPI::GET(silent.Url("/never"), {}));
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_TRUE(failure.starts_with("HTTP ERROR ")) << failure;
  EXPECT_NE(failure.find("timed out"), std::string::npos) << failure;
  // The lower bound leaves a little room under 0.3 s for timer inaccuracy. The upper one lies
  // below the five seconds of SetUp, so a request that ignored the new setting would fail here.
  EXPECT_GE(waited, 0.25);
  EXPECT_LT(waited, 3.0);
}

TEST_F(RestAPITest, TheTimeOutIsABuildSetting) {
  // Removes the value from SetUp so that the setting from the build itself can be read.
  platform::BuildSettings::Reload();
  EXPECT_EQ(RestAPI::timeOut(), 20) << "as shipped";
  // Zero, negative, unreadable and absent values each fall back to the default; of these cases,
  // only "1.5" is taken as it stands.
  const std::pair<std::optional<std::string>, double> cases[] = {
      {"1.5", 1.5}, {"0", RestAPI::kDefaultTimeOut}, {"-2", RestAPI::kDefaultTimeOut},
      {"soon", RestAPI::kDefaultTimeOut}, {std::nullopt, RestAPI::kDefaultTimeOut}};
  for (const auto& [setting, seconds] : cases) {
    platform::BuildSettings::SetForTesting(RestAPI::kTimeOutSetting, setting);
    EXPECT_EQ(RestAPI::timeOut(), seconds) << setting.value_or("none");
  }
}

// A certificate for 127.0.0.1 signed by itself: no trusted root vouches for it.
struct SelfSigned {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  SelfSigned() {
    // The version field counts from zero, so 2 means X.509 version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until an hour from now, so a refusal cannot be put down to the dates.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate self-issued.
    X509_set_issuer_name(cert, name);
    // Signing comes last because the signature covers the fields set above; a later change would
    // invalidate it.
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

TEST_F(RestAPITest, ServersMustPresentATrustedCertificate) {
  // Declared before the server that is given its certificate and key, and so destroyed after it.
  SelfSigned identity;
  std::atomic<int> served{0};
  LoopbackServer secure(
      [&](httplib::Server& s) {
        s.Get("/board", [&](const httplib::Request&, httplib::Response& r) {
          ++served;
          r.set_content("{\"code\":0}", "application/json");
        });
      },
      std::make_unique<httplib::SSLServer>(identity.cert, identity.key));
  const std::string url = secure.Url("/board", "https");
  const std::string failure = Failure(RestAPI::GET<Board>(url, {}));
  EXPECT_TRUE(failure.starts_with("HTTP ERROR ")) << failure;
  EXPECT_NE(failure.find("certificate"), std::string::npos) << failure;
  // The client refuses during the TLS handshake, before it sends a request, so the handler is
  // never reached.
  EXPECT_EQ(served, 0);
}

TEST_F(RestAPITest, LogLinesOfRequestsAndReplies) {
  RestAPI::LogRequest("GET", "https://x/top?id=1&token=abc&apiKey=k");
  RestAPI::LogResponse("GET", "https://x/leaderboard/top?id=1", "{\"code\":0}");
  ASSERT_EQ(log_.lines().size(), 2u);
  // The values of token and apiKey are masked while their names and the harmless id stay readable.
  // The line for the reply below carries a shortened address, /top?id=1.
  EXPECT_EQ(log_.lines()[0].text, "RestAPI-GET: https://x/top?id=1&token=***&apiKey=***");
  EXPECT_EQ(log_.lines()[1].text, "RestAPI-GET-res: /top?id=1\n{\"code\":0}");
}

}  // namespace
