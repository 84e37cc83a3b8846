/*
 * Encodes commands as RESP arrays, writes them to a socket and parses the answers back into reply
 * trees. Command and Pipeline each build one string of bytes, hand it to Send, then call ReadReply
 * once per command, so replies are matched to commands by order alone. ReadReply draws header
 * lines and string bodies from buffer_, which Fill extends from the socket, while at_ marks the
 * first byte not yet parsed. Bytes received beyond one reply stay buffered for the next.
 */
#include "tools/leaderboard_server/RespClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace zelko::tools {

using platform::Error;
using platform::Result;

namespace {
constexpr size_t kMaxBulk = 512u << 20;  // Redis's own limit of a string
constexpr int kMaxDepth = 16;
}  // namespace

Result<std::unique_ptr<RespConnection>> RespConnection::Connect(const std::string& host, int port,
                                                                double timeoutSeconds) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0)
    return Error{"cannot find Redis at " + host + ": " + gai_strerror(rc)};
  std::string why = "no address";
  int fd = -1;
  for (addrinfo* a = found; a; a = a->ai_next) {
    // Each address found is tried in turn until one connects, for example IPv6 and then IPv4.
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(timeoutSeconds);
    // The fraction becomes microseconds: 2.5 gives tv_sec 2 and tv_usec 500000.
    timeout.tv_usec = static_cast<suseconds_t>((timeoutSeconds - static_cast<double>(timeout.tv_sec)) * 1e6);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    // Taken before close, which may overwrite errno.
    why = std::strerror(errno);
    ::close(fd);
    // Marks the attempt as failed, so that the check after the loop does not take a closed
    // descriptor for a connection.
    fd = -1;
  }
  ::freeaddrinfo(found);
  if (fd < 0) return Error{"cannot reach Redis at " + host + ":" + std::to_string(port) + ": " + why};
  return std::unique_ptr<RespConnection>(new RespConnection(fd));
}

RespConnection::~RespConnection() { ::close(fd_); }

namespace {
// {"GET", "k"} becomes *2\r\n$3\r\nGET\r\n$1\r\nk\r\n. The byte counts let an argument hold line
// breaks or zero bytes.
void Append(std::string& out, const std::vector<std::string>& args) {
  out += "*" + std::to_string(args.size()) + "\r\n";
  for (const auto& arg : args) {
    out += "$" + std::to_string(arg.size()) + "\r\n";
    out += arg;
    out += "\r\n";
  }
}
}  // namespace

Result<> RespConnection::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a closed peer an EPIPE error here instead of a SIGPIPE that would end the
    // process. A short send is continued from sent.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return Error{std::string("cannot send to Redis: ") + (n < 0 ? std::strerror(errno) : "closed")};
  }
  return {};
}

// Success means at least one more byte is buffered. It may reset at_, so callers work out
// positions afresh after each call.
Result<> RespConnection::Fill() {
  if (at_ > 0 && at_ == buffer_.size()) {
    buffer_.clear();
    at_ = 0;
  }
  char chunk[16 * 1024];
  for (;;) {
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0) {
      buffer_.append(chunk, static_cast<size_t>(n));
      return {};
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return Error{"Redis closed the connection"};
    // An expired receive time-out ends here too, as EAGAIN.
    return Error{std::string("no reply from Redis: ") + std::strerror(errno)};
  }
}

Result<std::string> RespConnection::ReadLine() {
  for (;;) {
    // Searching again from at_ finds a line end whose two bytes came in separate reads.
    const size_t end = buffer_.find("\r\n", at_);
    if (end != std::string::npos) {
      std::string line = buffer_.substr(at_, end - at_);
      at_ = end + 2;
      return line;
    }
    if (auto filled = Fill(); !filled) return Error{filled.error()};
  }
}

Result<RespReply> RespConnection::ReadReply(int depth) {
  if (depth > kMaxDepth) return Error{"a reply of Redis nests too deep"};
  auto line = ReadLine();
  if (!line) return Error{line.error()};
  if (line->empty()) return Error{"an empty line from Redis"};
  const char kind = (*line)[0];
  const std::string rest = line->substr(1);
  RespReply reply;
  int64_t number = 0;
  // The whole text must be a number that fits: "12x", an empty text and an overflow all fail.
  const auto parse = [&]() -> bool {
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    return ec == std::errc() && end == rest.data() + rest.size();
  };
  switch (kind) {
    case '+':
      reply.type = RespReply::Type::Status;
      reply.text = rest;
      return reply;
    case '-':
      reply.type = RespReply::Type::Error;
      reply.text = rest;
      return reply;
    case ':':
      if (!parse()) return Error{"a malformed number from Redis"};
      reply.type = RespReply::Type::Integer;
      reply.integer = number;
      return reply;
    case '$': {
      if (!parse() || number < -1 || (number >= 0 && static_cast<uint64_t>(number) > kMaxBulk))
        return Error{"a malformed string from Redis"};
      if (number == -1) return reply;  // Nil
      const size_t size = static_cast<size_t>(number);
      // The body is followed by \r\n: for "$5" this waits for 7 bytes, keeps 5 and moves at_ past
      // all 7.
      while (buffer_.size() - at_ < size + 2)
        if (auto filled = Fill(); !filled) return Error{filled.error()};
      reply.type = RespReply::Type::Bulk;
      reply.text = buffer_.substr(at_, size);
      at_ += size + 2;
      return reply;
    }
    case '*': {
      if (!parse() || number < -1) return Error{"a malformed array from Redis"};
      // "*-1" is Nil, while "*0" gives an Array without items.
      if (number == -1) return reply;
      reply.type = RespReply::Type::Array;
      for (int64_t i = 0; i < number; ++i) {
        auto item = ReadReply(depth + 1);
        if (!item) return item;
        reply.items.push_back(std::move(*item));
      }
      return reply;
    }
    default:
      return Error{"an unknown reply from Redis"};
  }
}

Result<RespReply> RespConnection::Command(const std::vector<std::string>& args) {
  std::string out;
  Append(out, args);
  if (auto sent = Send(out); !sent) return Error{sent.error()};
  return ReadReply();
}

Result<std::vector<RespReply>> RespConnection::Pipeline(const std::vector<std::vector<std::string>>& commands) {
  std::string out;
  for (const auto& args : commands) Append(out, args);
  if (auto sent = Send(out); !sent) return Error{sent.error()};
  std::vector<RespReply> replies;
  replies.reserve(commands.size());
  // An error reply fills its command's place and the loop goes on; a failed read drops the replies
  // already collected.
  for (size_t i = 0; i < commands.size(); ++i) {
    auto reply = ReadReply();
    if (!reply) return Error{reply.error()};
    replies.push_back(std::move(*reply));
  }
  return replies;
}

}  // namespace zelko::tools
