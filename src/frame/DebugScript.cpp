/*
 * Measures frame time and draws it as a label through a render pass. Update smooths the value,
 * OnEnable registers the pass and OnDisable removes it; the object survives scene loads. The pass
 * builds the label each time it runs, so no text is stored.
 */
#include "frame/DebugScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/RenderSystem.h"

namespace ob {

void DebugScript::Awake() { GameObject::DontDestroyOnLoad(gameObject()); }

void DebugScript::OnEnable() {
    RenderSystem* render = RenderSystem::Current();
    // A non-zero _pass means one is already registered; a second would draw the label twice.
    if (!render || _pass) return;
    _pass = render->AddPass(1 << 24, [this](DrawList& list) {
        const int w = list.width(), h = list.height();
        auto font = Font::GetDefault(std::max(1, FontSize(h)));
        if (!font) return;
        const Rect r = LabelRect(w, h);
        // The label hangs from the top edge; its baseline sits one ascent below it.
        const Affine2 at = Affine2::TRS({r.x, static_cast<float>(h) - font->ascent()}, 0, {1, 1});
        list.AddText(*font, Label(), at, kLabelColor, DrawKey{DrawLayer::kOverlay + (1 << 16), 0, 0, 0, 0});
    });
}

void DebugScript::OnDisable() {
    // The callback captures `this`, so the pass has to go before the object does.
    if (RenderSystem* render = RenderSystem::Current(); render && _pass) render->RemovePass(_pass);
    _pass = 0;
}

// Moves a tenth of the way to the newest frame time: from 0, steady 20 ms frames give 2 ms, then
// 3.8 ms.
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
