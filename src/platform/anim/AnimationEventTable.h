// AnimationEventTable: a receiver of clip events that maps operation names to functions, for
// scenes that wire an animation's events in code (the capsule machine's end, a reward's reveal).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Component.h"

namespace ob {

class AnimationEventTable : public Copyable<AnimationEventTable>, public AnimationEventReceiver {
public:
    using Handler = std::function<void(const AnimationEvent&)>;

    void On(const std::string& function, Handler handler) { _handlers[function] = std::move(handler); }
    void On(const std::string& function, std::function<void()> handler) {
        _handlers[function] = [h = std::move(handler)](const AnimationEvent&) { h(); };
    }
    void Remove(const std::string& function) { _handlers.erase(function); }

    bool OnAnimationEvent(const std::string& function, const AnimationEvent& args) override {
        auto it = _handlers.find(function);
        if (it == _handlers.end() || !it->second) return false;
        // Copied, so a handler may replace itself while it runs.
        Handler h = it->second;
        h(args);
        return true;
    }
    std::string TypeName() const override { return "AnimationEventTable"; }

private:
    std::unordered_map<std::string, Handler> _handlers;
};

}  // namespace ob
