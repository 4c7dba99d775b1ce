/*
 * Implements the parts of a component that reach beyond its own state: enabling goes through the
 * GameObject, while routines and the final switch-off go to the Engine. Concrete classes get small
 * numbers for the cast tables, and their readable names come from the demangled type.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace ob {

uint32_t component_cast::ConcreteTypeNumber(const std::type_info& type) {
    static std::unordered_map<std::type_index, uint32_t> numbers;
    // Numbers start at 1 because 0 in _concreteType means not known yet; a class seen before keeps
    // its number.
    auto [it, added] = numbers.try_emplace(std::type_index(type), static_cast<uint32_t>(numbers.size() + 1));
    return it->second;
}

// Only the enabled flag carries over; owner, lifecycle flags and update slot keep their defaults,
// so the copy starts unattached and not awoken.
Component::Component(const Component& o) : Object(o), _enabled(o._enabled) {}

Component::~Component() {
    // Normally the engine turns a component off before freeing it; this covers direct frees.
    if (_isOn && Engine::Exists()) {
        _isOn = false;
        Engine::Get().OnComponentOff(this);
        Engine::Get().StopAllRoutines(this);
    }
}

Transform& Component::transform() const { return _gameObject->transform(); }

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // While the object suspends its lifecycle, or before there is an owner, only the flag changes.
    if (_gameObject && !_gameObject->LifecycleSuspended()) _gameObject->RefreshComponent(this);
}

RoutineId Component::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { Engine::Get().StopRoutine(id); }
void Component::StopAllRoutines() { Engine::Get().StopAllRoutines(this); }

std::unique_ptr<Component> Component::Clone() const {
    Log::Error(TypeName() + " cannot be copied; the copy goes without it");
    return nullptr;
}

std::string Component::TypeName() const { return ShortTypeName(typeid(*this)); }

std::string ShortTypeName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : info.name();
    // The demangler allocates its result with malloc, so it needs free; freeing null after a
    // failure does nothing.
    std::free(demangled);
    // Drop namespaces, but not inside template arguments.
    int depth = 0;
    // Start of the last part outside angle brackets: "ob::A<ob::B>" gives 4, hence "A<ob::B>".
    size_t cut = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char ch = name[i];
        if (ch == '<') ++depth;
        else if (ch == '>') --depth;
        else if (depth == 0 && ch == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

}  // namespace ob
