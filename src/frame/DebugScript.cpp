#include "frame/DebugScript.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace ob {

void DebugScript::Awake() { GameObject::DontDestroyOnLoad(gameObject()); }

void DebugScript::Update() { deltaTime += (Engine::Get().clock().unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string DebugScript::Label() const {
    const double ms = deltaTime * 1000.0;
    const double fps = deltaTime > 0 ? 1.0 / deltaTime : 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", ms, fps);
    return buf;
}

Rect DebugScript::LabelRect(int screenWidth, int screenHeight) const {
    const float h = static_cast<float>(screenHeight / 50);
    return Rect{0, static_cast<float>(screenHeight) - h, static_cast<float>(screenWidth), h};
}

}  // namespace ob
