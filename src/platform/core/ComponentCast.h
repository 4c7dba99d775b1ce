// Component look-up without a runtime cast on every call. Each concrete component class gets a
// dense number the first time one of its objects is attached; for every class T that is looked
// up, a table by that number holds where the T part of such an object lies (found once with
// dynamic_cast, the same for every object of one concrete class) or that it has none. A look-up is
// then a table read and an add. Like the rest of the object model, only for the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ob {

class Component;

namespace component_cast {

// The number of a concrete class (1, 2, ...), given the type_info of a complete object.
uint32_t ConcreteTypeNumber(const std::type_info& type);

constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;  // not asked yet
constexpr std::ptrdiff_t kNone = PTRDIFF_MAX;     // the class has no T part

template <class T>
std::vector<std::ptrdiff_t>& Offsets() {
    static std::vector<std::ptrdiff_t> offsets;
    return offsets;
}

// dynamic_cast<T*>(c) for a component of concrete class number `type`.
template <class T, class C>
T* Cast(C* c, uint32_t type) {
    using Plain = std::remove_cv_t<T>;
    std::vector<std::ptrdiff_t>& offsets = Offsets<Plain>();
    if (type >= offsets.size()) offsets.resize(type + 1, kUnknown);
    std::ptrdiff_t& off = offsets[type];
    if (off == kUnknown) {
        auto* mutableC = const_cast<Component*>(static_cast<const Component*>(c));
        Plain* t = dynamic_cast<Plain*>(mutableC);
        off = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(mutableC) : kNone;
    }
    if (off == kNone) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<Component*>(static_cast<const Component*>(c))) +
                                off);
}

}  // namespace component_cast
}  // namespace ob
