/*
 * Serves HTTP/1.x over non-blocking sockets, with a pool of threads waiting on one epoll set. Bind
 * opens the listener, then Serve blocks its caller, which works as one of the pool, until Stop.
 * Sockets are armed for one event at a time, so a single thread takes a connection, reads, parses,
 * calls the handler and sends, then arms it again or closes it. A sweeper thread closes
 * connections whose wait has run too long and resumes paused accepting. A connection's own mutex
 * is taken before connectionsMutex_, never after it.
 */
#include "tools/leaderboard_server/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <iostream>

namespace zelko::tools {
namespace {

// These two share the event's 64-bit field with the connection ids, so nextId_ must never hand out
// 0 or 1.
constexpr uint64_t kListener = 0;
constexpr uint64_t kWake = 1;
// One-shot: after an event the socket stays silent until Arm, which keeps a second thread from
// being woken for the same connection.
constexpr uint32_t kReadEvents = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
constexpr uint32_t kWriteEvents = EPOLLOUT | EPOLLRDHUP | EPOLLONESHOT;

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Unknown";
  }
}

int FromHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding, with '+' as a space (the query and form encoding).
std::string Decode(std::string_view text) {
  // "%41" becomes 4 * 16 + 1 = 65, an "A". A percent sign without two hex digits after it is kept
  // as it stands and fails nothing.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && FromHex(text[i + 1]) >= 0 && FromHex(text[i + 2]) >= 0) {
      out += static_cast<char>(FromHex(text[i + 1]) * 16 + FromHex(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Splits before it decodes, so an encoded "&" or "=" stays inside its value. "a=1&&b&c=d=e" gives
// a with "1", b with an empty value and c with "d=e". Pairs are appended, so earlier ones keep
// their place.
void ParsePairs(std::string_view text, std::vector<std::pair<std::string, std::string>>& out) {
  while (!text.empty()) {
    const size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos) out.emplace_back(Decode(pair), std::string());
    else out.emplace_back(Decode(pair.substr(0, eq)), Decode(pair.substr(eq + 1)));
  }
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

// The first match wins. The pointer leads into params and holds only while these are unchanged;
// null means absent, while a name without a value gives an empty string.
const std::string* HttpRequest::Param(std::string_view key) const {
  for (const auto& [name, value] : params)
    if (name == key) return &value;
  return nullptr;
}

// Once the connection is registered, its mutex guards the changing fields. It is held by
// shared_ptr, so a thread that found it just before Close still has a valid object and sees
// closed.
struct HttpServer::Connection {
  uint64_t id = 0;
  int fd = -1;
  std::string address;
  std::mutex mutex;
  bool closed = false;
  bool busy = false;     // a thread is working on it
  bool writing = false;  // a reply is going out
  bool closeAfterReply = false;
  // Bytes received and not yet consumed, which may be part of a request or several in a row.
  std::string in;
  std::string out;
  size_t sent = 0;
  double since = 0;  // the start of the wait that the deadline counts from
};

HttpServer::HttpServer(Options options, Handler handler)
    : options_(std::move(options)),
      handler_(std::move(handler)),
      // Made once, before any thread: Stop may write to the event from anywhere at any time.
      epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (options_.threads < 1) options_.threads = 1;
}

// Stop only signals and waits for nothing, so Serve must have returned before the server is
// destroyed.
HttpServer::~HttpServer() {
  Stop();
  if (listener_ >= 0) ::close(listener_);
  if (epoll_ >= 0) ::close(epoll_);
  if (wake_ >= 0) ::close(wake_);
}

double HttpServer::Now() const {
  if (options_.now) return options_.now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void HttpServer::Tell(const std::string& line) const {
  if (options_.log) options_.log(line);
  else std::cerr << line << std::endl;
}

// Returns the port really bound, or -1 on failure. The host is a numeric IPv4 address or
// "localhost"; other names are not resolved.
int HttpServer::Bind(const std::string& host, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &address.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4096) != 0) {
    ::close(fd);
    return -1;
  }
  // With port 0 the system picks a free port, and only the socket can tell which one.
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  // An earlier listener is given up only now, so a failed Bind leaves it in place.
  if (listener_ >= 0) ::close(listener_);
  listener_ = fd;
  return ntohs(address.sin_port);
}

void HttpServer::Serve() {
  if (listener_ < 0 || epoll_ < 0 || wake_ < 0 || stopping_) return;
  epoll_event listen{};
  listen.events = EPOLLIN | EPOLLONESHOT;
  listen.data.u64 = kListener;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &listen);
  epoll_event wake{};
  // Nothing reads the event's counter, so a single write by Stop keeps it ready until each thread
  // in the pool has left its loop.
  wake.events = EPOLLIN;  // level: every thread sees it
  wake.data.u64 = kWake;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &wake);
  running_ = true;
  if (stopping_) ::eventfd_write(wake_, 1);
  sweeper_ = std::thread([this] {
    std::unique_lock lock(sweepMutex_);
    while (!stopping_) {
      sweepWake_.wait_for(lock, std::chrono::milliseconds(100));
      // Released during the sweep, so Stop never has to wait for a pass to end before it can set
      // the flag.
      lock.unlock();
      CloseExpired();
      lock.lock();
    }
  });
  // Starts at 1 because the calling thread runs Loop too: with threads = 4 three are added, with 1
  // none.
  for (int i = 1; i < options_.threads; ++i) pool_.emplace_back([this] { Loop(); });
  Loop();
  for (auto& thread : pool_) thread.join();
  pool_.clear();
  {
    std::lock_guard lock(sweepMutex_);
    stopping_ = true;
  }
  sweepWake_.notify_all();
  sweeper_.join();
  // Copied first because Close takes connectionsMutex_ itself and erases from the map, so neither
  // the lock nor the iteration can span it.
  std::vector<std::shared_ptr<Connection>> all;
  {
    std::lock_guard lock(connectionsMutex_);
    for (auto& [id, c] : connections_) all.push_back(c);
  }
  for (auto& c : all) {
    std::lock_guard lock(c->mutex);
    Close(c);
  }
  running_ = false;
}

void HttpServer::Stop() {
  {
    // The flag is set under the sweeper's lock. Otherwise it could change between the sweeper's
    // check and its wait, and the notification would be lost.
    std::lock_guard lock(sweepMutex_);
    stopping_ = true;
  }
  sweepWake_.notify_all();
  if (wake_ >= 0) ::eventfd_write(wake_, 1);
}

void HttpServer::Loop() {
  // One event per wait: a thread holds one connection at a time, so a request that waits (a write
  // for its sync) never holds up another that this thread had taken with it.
  epoll_event events[1];
  while (!stopping_) {
    // The timeout makes the loop look at stopping_ at least every half second, even with no event.
    const int n = ::epoll_wait(epoll_, events, 1, 500);
    for (int i = 0; i < n; ++i) {
      const uint64_t id = events[i].data.u64;
      if (id == kWake) return;
      if (id == kListener) Accept();
      else Handle(id, events[i].events);
    }
  }
}

// The listener is one-shot as well, so one thread at a time takes everything that is queued and
// then arms it again.
void HttpServer::Accept() {
  for (;;) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: the sweep takes accepting up again once connections have gone.
        if (!acceptPaused_.exchange(true)) Tell(std::string("leaderboard: cannot accept: ") + std::strerror(errno));
        // Returns without arming the listener. An armed one would report the same waiting
        // connection at once and keep the threads spinning.
        return;
      }
      break;  // EAGAIN: all taken
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    auto c = std::make_shared<Connection>();
    c->fd = fd;
    c->address = text;
    c->since = Now();
    {
      // The limit is checked and the connection counted under one lock. It must also be in the map
      // before Arm, because its first event looks it up by id.
      std::lock_guard lock(connectionsMutex_);
      int& open = perAddress_[c->address];
      if (open >= options_.maxPerAddress) {
        ::close(fd);
        continue;
      }
      ++open;
      c->id = nextId_++;
      connections_.emplace(c->id, c);
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The event can reach another thread as soon as Arm returns; Handle there waits for this lock.
    std::lock_guard lock(c->mutex);
    Arm(*c);
  }
  epoll_event listen{};
  listen.events = EPOLLIN | EPOLLONESHOT;
  listen.data.u64 = kListener;
  ::epoll_ctl(epoll_, EPOLL_CTL_MOD, listener_, &listen);
}

std::shared_ptr<HttpServer::Connection> HttpServer::Find(uint64_t id) const {
  std::lock_guard lock(connectionsMutex_);
  const auto it = connections_.find(id);
  return it == connections_.end() ? nullptr : it->second;
}

size_t HttpServer::Connections() const {
  std::lock_guard lock(connectionsMutex_);
  return connections_.size();
}

void HttpServer::Arm(Connection& c) {
  epoll_event event{};
  event.events = c.writing ? kWriteEvents : kReadEvents;
  event.data.u64 = c.id;
  // A modify fails on a socket that epoll does not know yet, so the first call falls through to
  // the add. Epoll checks readiness again on either, so bytes that came after the last recv are
  // still reported.
  if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &event) != 0) ::epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &event);
}

// The caller holds c's mutex. The flag makes a second call harmless: by then the descriptor's
// number may belong to a newer connection.
void HttpServer::Close(const std::shared_ptr<Connection>& c) {
  if (c->closed) return;
  c->closed = true;
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
  ::close(c->fd);
  std::lock_guard lock(connectionsMutex_);
  connections_.erase(c->id);
  // An address leaves the map with its last connection, so the map holds only addresses that have
  // one open.
  if (auto it = perAddress_.find(c->address); it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

void HttpServer::Handle(uint64_t id, uint32_t events) {
  // Events carry an id and not a pointer, so a late event for a closed connection simply finds
  // nothing.
  auto c = Find(id);
  if (!c) return;
  std::lock_guard lock(c->mutex);
  if (c->closed) return;
  c->busy = true;
  const bool keep = Work(*c, events);
  c->busy = false;
  if (keep) Arm(*c);
  else Close(c);
}

// Returns true to have the connection armed again and false to have it closed. Called with the
// connection's mutex held, it first drains the socket, then alternates between sending a reply and
// parsing the next request until one of them has to wait.
bool HttpServer::Work(Connection& c, uint32_t events) {
  // Reads what there is.
  bool peerGone = false;
  if (!c.writing) {
    char chunk[16 * 1024];
    const size_t limit = options_.maxHeadBytes + options_.maxBodyBytes + 1;
    for (;;) {
      const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
      if (n > 0) {
        // Only the first bytes start the clock. A request that trickles in keeps its original
        // deadline.
        if (c.in.empty()) c.since = Now();  // a request begins
        c.in.append(chunk, static_cast<size_t>(n));
        // Bounds the buffer to the limit plus at most one chunk. What is left in the socket is
        // reported again after the next Arm.
        if (c.in.size() > limit) break;
        continue;
      }
      if (n == 0) {
        // The peer sent all it will: what it sent whole is still answered.
        peerGone = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return false;
    }
    if (events & EPOLLERR) return false;
  }

  for (;;) {
    if (c.writing) {
      while (c.sent < c.out.size()) {
        const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) {
          c.sent += static_cast<size_t>(n);
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // writing stays true, so Arm waits for room to send, and the next call goes on from sent.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;  // the rest when it can go
        return false;
      }
      c.writing = false;
      c.out.clear();
      c.sent = 0;
      if (c.closeAfterReply) {
        ::shutdown(c.fd, SHUT_WR);
        return false;
      }
      c.since = Now();
    }
    if (c.in.empty()) return !peerGone;

    // A whole request?
    HttpResponse response;
    HttpRequest request;
    const size_t headEnd = c.in.find("\r\n\r\n");
    bool answer = false;
    // The blank line itself is not counted. With a limit of 100, 100 bytes without one still wait
    // for more, while 101 are answered with 431.
    if (headEnd == std::string::npos || headEnd > options_.maxHeadBytes) {
      if (headEnd == std::string::npos && c.in.size() <= options_.maxHeadBytes) return !peerGone;  // more to come
      response.status = 431;
      c.closeAfterReply = true;
      answer = true;
    }
    size_t whole = 0;
    if (!answer) {
      const std::string_view head(c.in.data(), headEnd);
      const size_t lineEnd = head.find("\r\n");
      const std::string_view line = head.substr(0, lineEnd);
      const size_t sp1 = line.find(' ');
      // Passes npos on when there is no first space, since searching from sp1 + 1 would wrap round
      // to 0.
      const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
      bool http10 = false;
      size_t length = 0;
      bool chunked = false, closeAsked = false, keepAsked = false, bad = false;
      if (sp1 == std::string_view::npos || sp2 == std::string_view::npos ||
          line.substr(sp2 + 1).rfind("HTTP/1.", 0) != 0) {
        bad = true;
      } else {
        request.method = std::string(line.substr(0, sp1));
        request.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
        http10 = line.substr(sp2 + 1) == "HTTP/1.0";
        std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
        while (!rest.empty()) {
          const size_t end = rest.find("\r\n");
          const std::string_view header = rest.substr(0, end);
          rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
          const size_t colon = header.find(':');
          if (colon == std::string_view::npos) {
            bad = true;
            break;
          }
          const std::string name = Lower(Trim(header.substr(0, colon)));
          const std::string_view value = Trim(header.substr(colon + 1));
          if (name == "content-length") {
            const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            // The whole value must be a number that fits: "12x", "-1", an empty value and one too
            // large for size_t are all bad.
            if (ec != std::errc() || p != value.data() + value.size()) bad = true;
          } else if (name == "transfer-encoding") {
            chunked = true;
          } else if (name == "connection") {
            const std::string v = Lower(value);
            closeAsked = v.find("close") != std::string::npos;
            keepAsked = v.find("keep-alive") != std::string::npos;
          }
        }
      }
      // HTTP/1.0 closes unless keep-alive is asked for, and later versions stay open unless close
      // is.
      c.closeAfterReply = closeAsked || (http10 && !keepAsked) || peerGone;
      if (bad) {
        response.status = 400;
        c.closeAfterReply = true;
        answer = true;
      } else if (chunked) {
        response.status = 501;
        c.closeAfterReply = true;
        answer = true;
      } else if (length > options_.maxBodyBytes) {
        response.status = 413;
        c.closeAfterReply = true;
        answer = true;
      } else if (c.in.size() < headEnd + 4 + length) {
        // Nothing parsed so far is kept: the head is read afresh on the next call, closeAfterReply
        // included.
        return !peerGone;  // the body is on its way
      } else {
        // With a head of 60 bytes and a length of 10, the body starts at 64 and the request takes
        // 74 bytes.
        whole = headEnd + 4 + length;
        request.body = c.in.substr(headEnd + 4, length);
        request.remoteAddr = c.address;
        const size_t question = request.target.find('?');
        request.path = request.target.substr(0, question);
        if (question != std::string::npos) ParsePairs(std::string_view(request.target).substr(question + 1), request.params);
        // The query's pairs are already in, so for a name in both Param returns the query's value.
        if (request.method == "POST") ParsePairs(request.body, request.params);
        // Runs on this thread with the connection's lock held, so a slow handler delays its own
        // connection and occupies one thread of the pool.
        handler_(request, response);
      }
    }
    if (answer) {
      response.body.clear();
      // After a refused request it is unknown where the next one would begin, so everything
      // buffered is dropped and the connection closes after the reply.
      c.in.clear();
    } else {
      // Takes out this request only; one that was sent right behind it is parsed on the next turn
      // of the loop.
      c.in.erase(0, whole);
    }
    c.out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    if (!response.body.empty() || response.status == 200) c.out += "Content-Type: " + response.contentType + "\r\n";
    c.out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    c.out += c.closeAfterReply ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    c.out += response.body;
    c.sent = 0;
    c.writing = true;
    // The reply gets a full requestSeconds from here, and partial sends do not extend it.
    c.since = Now();
  }
}

void HttpServer::CloseExpired() {
  // One pass at a time: a pass holds each connection's lock while it looks, and another pass would
  // take that for a thread at work and skip it.
  std::lock_guard pass(expireMutex_);
  const double now = Now();
  if (acceptPaused_.exchange(false)) {
    epoll_event listen{};
    listen.events = EPOLLIN | EPOLLONESHOT;
    listen.data.u64 = kListener;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, listener_, &listen);
  }
  std::vector<std::shared_ptr<Connection>> all;
  {
    std::lock_guard lock(connectionsMutex_);
    all.reserve(connections_.size());
    for (auto& [id, c] : connections_) all.push_back(c);
  }
  for (auto& c : all) {
    // Never waits for a connection: one whose handler is still running would hold up the whole
    // pass.
    std::unique_lock lock(c->mutex, std::try_to_lock);
    if (!lock.owns_lock() || c->busy || c->closed) continue;  // being served: its thread decides
    // A reply on its way or a request begun counts against requestSeconds. A connection with
    // nothing pending has idleSeconds until its next request.
    const double limit = c->writing || !c->in.empty() ? options_.requestSeconds : options_.idleSeconds;
    if (now - c->since < limit) continue;
    // Not sent while a reply is going out, where the 408 would land in the middle of that reply's
    // bytes.
    if (!c->writing && !c->in.empty()) {
      // A request that did not come whole in time is told so, once, without waiting.
      static const char kTimeout[] = "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      (void)::send(c->fd, kTimeout, sizeof kTimeout - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    Close(c);
  }
}

}  // namespace zelko::tools
