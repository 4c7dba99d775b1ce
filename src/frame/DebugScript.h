// Frame-time overlay: a smoothed frame time shown as "12.3 ms (81 fps)" at the top left.
// Whether a scene carries one is scene data. It draws itself above everything else.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ob {

class DebugScript : public Copyable<DebugScript> {
public:
    DebugScript() = default;
    DebugScript(const DebugScript& o) : Copyable(o), deltaTime(o.deltaTime) {}  // a copy draws its own label

    float deltaTime = 0;

    std::string Label() const;
    // Screen rectangle (pixels, origin bottom-left) and font size of the label for this screen.
    Rect LabelRect(int screenWidth, int screenHeight) const;
    int FontSize(int screenHeight) const { return screenHeight / 25; }
    static constexpr Color kLabelColor = Color::White();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int _pass = 0;
};

}  // namespace ob
