#include "online/SyncDate.h"

#include "online/ServerSlot.h"

namespace zelko {

platform::Task<SyncDate::SecondsMap> SyncDate::Server::Gets(std::string) { co_return SecondsMap{}; }
platform::Task<double> SyncDate::Server::Get(std::string, int32_t) { co_return -1; }
platform::Task<double> SyncDate::Server::PushSeconds(std::string, int32_t, int32_t) { co_return 0; }
platform::Task<double> SyncDate::Server::PushDays(std::string, int32_t, int32_t) { co_return 0; }
platform::Task<double> SyncDate::Server::PushWeek(std::string, int32_t, int32_t) { co_return -1; }
platform::Task<double> SyncDate::Server::PushMonth(std::string, int32_t, int32_t) { co_return -1; }

void SyncDate::SetServer(std::shared_ptr<Server> server) { ServerSlot<Server>::Set(std::move(server)); }

std::shared_ptr<SyncDate::Server> SyncDate::Current() { return ServerSlot<Server>::Current(); }

// Each call keeps its server alive until it answers, even when another is installed meanwhile.
platform::Task<SyncDate::SecondsMap> SyncDate::Gets(std::string key) {
  auto server = Current();
  co_return co_await server->Gets(std::move(key));
}
platform::Task<double> SyncDate::Get(std::string key, int32_t id) {
  auto server = Current();
  co_return co_await server->Get(std::move(key), id);
}
platform::Task<double> SyncDate::PushSeconds(std::string key, int32_t id, int32_t seconds) {
  auto server = Current();
  co_return co_await server->PushSeconds(std::move(key), id, seconds);
}
platform::Task<double> SyncDate::PushDays(std::string key, int32_t id, int32_t days) {
  auto server = Current();
  co_return co_await server->PushDays(std::move(key), id, days);
}
platform::Task<double> SyncDate::PushWeek(std::string key, int32_t id, int32_t weeks) {
  auto server = Current();
  co_return co_await server->PushWeek(std::move(key), id, weeks);
}
platform::Task<double> SyncDate::PushMonth(std::string key, int32_t id, int32_t months) {
  auto server = Current();
  co_return co_await server->PushMonth(std::move(key), id, months);
}

}  // namespace zelko
