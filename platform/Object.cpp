#include "platform/Object.h"

namespace platform {
namespace {
std::atomic<int64_t> g_next_id{1};
}

Object::Object() : instance_id_(g_next_id.fetch_add(1)) {}
Object::~Object() = default;

}  // namespace platform
