/*
 * Stamps objects with ids counted from 1 and an alive flag that the destructor clears.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace ob {
namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
}

Object::Object() : _alive(std::make_shared<bool>(true)), _instanceId(g_nextInstanceId++) {}
Object::Object(const Object&) : Object() {}
Object::~Object() { *_alive = false; }

}  // namespace ob
