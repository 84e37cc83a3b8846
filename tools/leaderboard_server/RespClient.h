#pragma once
// A small client of the Redis protocol (RESP 2) over one TCP connection: commands as lists of
// binary-safe strings, replies parsed whole. Blocking, with a time-out on every read and write; one
// thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace zelko::tools {

struct RespReply {
  enum class Type { Status, Error, Integer, Bulk, Nil, Array };
  Type type = Type::Nil;
  std::string text;  // Status, Error and Bulk
  int64_t integer = 0;
  std::vector<RespReply> items;  // Array
};

class RespConnection {
 public:
  static platform::Result<std::unique_ptr<RespConnection>> Connect(const std::string& host, int port,
                                                                   double timeoutSeconds);
  ~RespConnection();
  RespConnection(const RespConnection&) = delete;
  RespConnection& operator=(const RespConnection&) = delete;

  // One command and its reply (an error reply is a reply, not a failure; a broken connection is).
  platform::Result<RespReply> Command(const std::vector<std::string>& args);
  // Several commands sent at once, their replies in order.
  platform::Result<std::vector<RespReply>> Pipeline(const std::vector<std::vector<std::string>>& commands);

 private:
  explicit RespConnection(int fd) : fd_(fd) {}
  platform::Result<> Send(const std::string& bytes);
  platform::Result<RespReply> ReadReply(int depth = 0);
  platform::Result<std::string> ReadLine();
  platform::Result<> Fill();

  int fd_;
  std::string buffer_;
  size_t at_ = 0;
};

}  // namespace zelko::tools
