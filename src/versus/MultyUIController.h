// The versus view's break score panel: the opponent's points counted up silently after each of
// his broken planets.
#pragma once

#include "platform/core/Component.h"

namespace ob {

class BreakScorePanel;

class MultyUIController : public Component {
public:
    Ref<BreakScorePanel> _breakScorePanel;  // isOwn false

    void OnOffBreakScorePanel(bool isOn);
    void PlayScore(int score, float animationTime);
};

}  // namespace ob
