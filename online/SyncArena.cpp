#include "online/SyncArena.h"

#include <utility>

#include "online/ServerSlot.h"

namespace zelko {

platform::Task<std::optional<ArenaInfo>> SyncArena::Server::GetArena() { co_return std::nullopt; }

void SyncArena::SetServer(std::shared_ptr<Server> server) { ServerSlot<Server>::Set(std::move(server)); }

std::shared_ptr<SyncArena::Server> SyncArena::Current() { return ServerSlot<Server>::Current(); }

// The call keeps its server alive until it answers, even when another is installed meanwhile.
platform::Task<std::optional<ArenaInfo>> SyncArena::GetArena() {
  auto server = Current();
  co_return co_await server->GetArena();
}

}  // namespace zelko
