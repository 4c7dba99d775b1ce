// Shadow: draws a copy of its object's text under it, moved by `effectDistance` (reference
// pixels, y up) in `effectColor`; with `useGraphicAlpha` the copy fades with the text. Outline
// draws four such copies (one per diagonal) so light text stays readable on any background.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ob {

class Shadow : public Copyable<Shadow> {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

    // The offsets to draw at.
    virtual int OffsetCount() const { return 1; }
    virtual Vec2 Offset(int) const { return effectDistance; }
    std::string TypeName() const override { return "Shadow"; }
};

class Outline : public Copyable<Outline, Shadow> {
public:
    int OffsetCount() const override { return 4; }
    Vec2 Offset(int i) const override {
        const Vec2 d = effectDistance;
        switch (i) {
            case 0: return {d.x, d.y};
            case 1: return {d.x, -d.y};
            case 2: return {-d.x, d.y};
            default: return {-d.x, -d.y};
        }
    }
    std::string TypeName() const override { return "Outline"; }
};

}  // namespace ob
