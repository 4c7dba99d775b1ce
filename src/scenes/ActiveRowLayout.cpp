/*
 * Measures the shown items in one pass, then places them from left to right in a second, so that
 * the row is centred on x = 0.
 */
#include "scenes/ActiveRowLayout.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace ob {

void ActiveRowLayout::Arrange() {
    float total = 0;
    int shown = 0;
    for (RectTransform* r : items)
        if (r && r->gameObject()->activeSelf()) {
            total += r->sizeDelta().x;
            ++shown;
        }
    if (shown == 0) return;
    total += spacing * static_cast<float>(shown - 1);
    // Widths 100 and 200 with spacing 20 total 320: x starts at -160 and the centres land at -110
    // and 60.
    float x = -total * 0.5f;
    for (RectTransform* r : items) {
        if (!r || !r->gameObject()->activeSelf()) continue;
        const Vec2 want{x + r->sizeDelta().x * 0.5f, y};
        if (r->anchoredPosition() != want) r->SetAnchoredPosition(want);
        x += r->sizeDelta().x + spacing;
    }
}

}  // namespace ob
