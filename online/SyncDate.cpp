/*
 * Talks to the server about timers kept under a key and an id, mostly to learn their remaining
 * seconds. Pushes of days and seconds are collected: Push queues a request and hands out its task,
 * the first one schedules SendBatch, and BatchCall makes one call per period type and key and
 * settles the tasks from the reply. Weeks, months, reads and deletes go out at once with a call of
 * their own. The queue and the scheduled send are shared state, emptied by a reset.
 */
#include "online/SyncDate.h"

#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/config/GlobalConfig.h"
#include "online/CloudFunctionCall.h"
#include "platform/Application.h"
#include "platform/Log.h"

namespace zelko {

using nlohmann::json;

namespace {

constexpr const char* kOwner = "SyncDate";

struct Batcher {
  // Period type -> key -> pending pushes, in call order.
  std::map<PeriodType, std::map<std::string, std::vector<SyncDate::PushRequest>>> pushRequests;
  // The scheduled send; none while no batch is collecting.
  std::optional<platform::Tween> sender;
};

Batcher& State() {
  static Batcher* batcher = [] {
    auto* b = new Batcher();
    // Pending pushes go with the engine: their callers' waits end with it.
    platform::Application::AddResetHook([b] { *b = Batcher(); });
    return b;
  }();
  return *batcher;
}

bool Verbose() { return GlobalConfig::Ins()->VerboseLog(); }

std::runtime_error Malformed(const std::string& function, const std::string& what) {
  return std::runtime_error(function + ": " + what);
}

// The reply as JSON; a text that is no JSON fails.
json ParseReply(const std::string& function, const std::string& text) {
  json reply = json::parse(text, nullptr, false);
  if (reply.is_discarded()) throw Malformed(function, "the reply is not JSON");
  return reply;
}

std::optional<int32_t> ReadInt32(const json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // Unsigned values are compared as unsigned. Read as int64_t, 18446744073709551615 would turn
  // into -1 and pass as an id; here it is above 2147483647 and gives none.
  if (value.is_number_unsigned()) {
    const auto v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  const auto v = value.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::optional<int32_t> ReadDecimalId(const std::string& text) {
  int32_t id = 0;
  // Names in a JSON object are strings, so the id is parsed from text: 12 is taken, while 12x, +5
  // and an empty name give none.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

// {"key": key}
json KeyOnly(std::string key) {
  json data = json::object();
  data["key"] = std::move(key);
  return data;
}

}  // namespace

const std::map<PeriodType, std::string>& SyncDate::pushFunctions() {
  static const std::map<PeriodType, std::string> functions{{PeriodType::Day, "syncDate-pushDays"},
                                                           {PeriodType::Second, "syncDate-pushSeconds"}};
  return functions;
}

// Counts pushes still waiting for SendBatch. Those handed to BatchCall have left the queue, though
// their tasks may still be open.
size_t SyncDate::PendingPushes() {
  size_t count = 0;
  for (const auto& [type, keys] : State().pushRequests)
    for (const auto& [key, list] : keys) count += list.size();
  return count;
}

platform::Task<double> SyncDate::PushSeconds(std::string key, int32_t id, int32_t seconds) {
  return Push(PeriodType::Second, std::move(key), id, seconds);
}

platform::Task<double> SyncDate::PushDays(std::string key, int32_t id, int32_t days) {
  return Push(PeriodType::Day, std::move(key), id, days);
}

platform::Task<double> SyncDate::Push(PeriodType type, std::string key, int32_t id, int32_t value) {
  auto& s = State();
  // Only the first push of a batch starts the delay. Later ones join without extending it, so a
  // steady stream of pushes can not hold the batch back.
  if (!s.sender) s.sender = platform::Tweens::DelayedCall(static_cast<float>(kBatchSeconds), &SyncDate::SendBatch, true);
  PushRequest request;
  request.id = id;
  request.value = value;
  // Taken before the request is moved into the queue. Push is no coroutine, so the request is
  // queued by the call itself, even if the caller awaits the task later.
  auto task = request.tcs.Task();
  s.pushRequests[type][key].push_back(std::move(request));
  return task;
}

void SyncDate::SendBatch() {
  auto& s = State();
  // Without this the next Push would find a sender still set and its batch would never be
  // scheduled.
  s.sender.reset();
  // Taken whole first: a push made by a caller resumed below opens the next batch.
  auto batches = std::exchange(s.pushRequests, {});
  const auto& functions = pushFunctions();
  // Under one key, day pushes for ids 1 and 2 and a seconds push for id 1 make two calls, one with
  // ids [1,2] and one with [1].
  for (auto& [type, keys] : batches) {
    const auto function = functions.find(type);
    if (function == functions.end()) continue;
    // BatchCall owns its list and its copies of the name and key, because batches ends with this
    // method while the calls still wait. Failures reach the callers through the tasks from Push,
    // so the call's own task can be forgotten.
    for (auto& [key, list] : keys)
      if (!list.empty()) BatchCall(function->second, key, std::move(list)).Forget();
  }
}

platform::Task<void> SyncDate::BatchCall(std::string function, std::string key, std::vector<PushRequest> list) {
  if (Verbose()) platform::Log::Info(function);
  json ids = json::array();
  json values = json::array();
  // The two arrays run in step: a value belongs to the id at the same position. Two pushes of one
  // id are both sent, in call order.
  for (const auto& request : list) {
    ids.push_back(request.id);
    values.push_back(request.value);
  }
  json data = json::object();
  data["key"] = key;
  data["ids"] = std::move(ids);
  data["values"] = std::move(values);
  std::string text;
  try {
    text = co_await CloudFunctionCall::CallForText(kOwner, function, std::move(data));
  } catch (...) {
    // One failed call fails each push in the list with the same exception.
    const auto error = std::current_exception();
    for (auto& request : list) request.tcs.TrySetException(error);
    co_return;
  }

  // The reply's elements by id, the first of each id; an element whose id is no integer answers nothing.
  std::map<int32_t, const json*> answers;
  const json reply = json::parse(text, nullptr, false);
  if (!reply.is_array()) {
    const auto error = std::make_exception_ptr(Malformed(function, "the reply is not a JSON array"));
    platform::Log::Error(std::string(kOwner) + " - " + function + ": the reply is not a JSON array; " +
                         std::to_string(list.size()) + " timers keep their time");
    for (auto& request : list) request.tcs.TrySetException(error);
    co_return;
  }
  for (const auto& element : reply) {
    if (!element.is_object() || !element.contains("id")) continue;
    // The map points into reply, so reply has to stay alive and unmodified until the last lookup
    // below.
    if (const auto id = ReadInt32(element["id"])) answers.emplace(*id, &element);
  }
  for (auto& request : list) {
    // Two pushes of one id find the same element and get the same seconds. A push without a usable
    // answer fails alone, and the loop goes on to the others.
    const auto found = answers.find(request.id);
    double seconds = 0;
    if (found != answers.end() && found->second->contains("seconds") &&
        CloudFunctionCall::ReadSeconds((*found->second)["seconds"], seconds)) {
      request.tcs.TrySetResult(seconds);
      continue;
    }
    const std::string what = found == answers.end() ? "the reply has no element for timer " + std::to_string(request.id)
                                                    : "the reply has no number of seconds for timer " + std::to_string(request.id);
    platform::Log::Error(std::string(kOwner) + " - " + function + ": " + what);
    request.tcs.TrySetException(std::make_exception_ptr(Malformed(function, what)));
  }
}

platform::Task<double> SyncDate::CallForSeconds(std::string function, std::string logName, json data) {
  if (Verbose()) platform::Log::Info("SyncDate - " + logName);
  const std::string text = co_await CloudFunctionCall::CallForText(kOwner, function, std::move(data));
  std::string what;
  try {
    const json reply = ParseReply(function, text);
    double seconds = 0;
    // A failed test leaves its reason in what and falls through to the shared log and throw below;
    // only a readable number returns from here.
    if (!reply.is_object()) what = "the reply is not a JSON object";
    else if (!reply.contains("seconds")) what = "the reply has no \"seconds\"";
    else if (!CloudFunctionCall::ReadSeconds(reply["seconds"], seconds)) what = "\"seconds\" is not a number";
    else co_return seconds;
  } catch (const std::exception& e) {
    what = e.what();
  }
  platform::Log::Error(std::string(kOwner) + " - " + function + ": " + what);
  throw Malformed(function, what);
}

platform::Task<double> SyncDate::PushWeek(std::string key, int32_t id, int32_t weeks) {
  // Each inner pair starts with a string, so the braces make a JSON object and not an array.
  return CallForSeconds("syncDate-pushWeek", "PushWeek", json{{"key", std::move(key)}, {"id", id}, {"week", weeks}});
}

platform::Task<double> SyncDate::PushMonth(std::string key, int32_t id, int32_t months) {
  return CallForSeconds("syncDate-pushMonth", "PushMonth", json{{"key", std::move(key)}, {"id", id}, {"month", months}});
}

platform::Task<double> SyncDate::Get(std::string key, int32_t id) {
  return CallForSeconds("syncDate-get", "Get", json{{"key", std::move(key)}, {"id", id}});
}

platform::Task<SyncDate::SecondsMap> SyncDate::Gets(std::string key) {
  const std::string function = "syncDate-gets";
  if (Verbose()) platform::Log::Info("SyncDate - Gets");
  const std::string text = co_await CloudFunctionCall::CallForText(kOwner, function, KeyOnly(std::move(key)));
  std::string what;
  SecondsMap times;
  try {
    const json reply = ParseReply(function, text);
    // An empty object passes and gives an empty map. A failed call never gets here, as its
    // exception leaves from the await above.
    if (!reply.is_object()) throw Malformed(function, "the reply is not a JSON object");
    for (const auto& [name, value] : reply.items()) {
      const auto id = ReadDecimalId(name);
      if (!id) throw Malformed(function, "\"" + name + "\" is not a timer id");
      double seconds = 0;
      if (!CloudFunctionCall::ReadSeconds(value, seconds)) throw Malformed(function, "timer " + name + " has no number of seconds");
      times[*id] = seconds;
    }
    co_return times;
  } catch (const std::exception& e) {
    what = e.what();
  }
  // A part of the timers would leave the others due at once: none are taken.
  platform::Log::Error(std::string(kOwner) + " - " + what);
  throw std::runtime_error(what);
}

// The content of the reply is not used; the task fails only when the call does.
platform::Task<void> SyncDate::Delete(std::string key) {
  if (Verbose()) platform::Log::Info("SyncDate - Delete");
  (void)co_await CloudFunctionCall::Call(kOwner, "syncDate-delete", KeyOnly(std::move(key)));
}

}  // namespace zelko
