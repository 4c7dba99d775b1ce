// The durations of the attack-and-break cycle, in seconds of object time. Scenes set them; the
// values below are the game scene's (quick and readable: a cycle of about 2.5 s after its round).
#pragma once

namespace ob {

struct CycleTimeData {
    float attackReadyTime = 0.35f;
    float enterPlanetTime = 0.3f;
    float enterPlanetWaitTime = 0.05f;
    float attackEffectTime = 0.3f;
    float attackEffectWaitTime = 0.15f;
    float crashEffectTime = 0.3f;
    float crashEffectWaitTime = 0.2f;
    float percentAnimationTime = 1.2f;
    float devidePlanetTime = 0.45f;
    float devidePlanetWaitTime = 0.25f;
    float characterTurnTime = 0.6f;
    float characterTurnWaitTime = 0.2f;
    float zoomInTime = 0.35f;
    float zoomInWaitTime = 0.25f;
    float gameOverMessageTime = 1.2f;
};

}  // namespace ob
