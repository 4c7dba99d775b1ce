// The interface's animation controllers, made in code: the home-to-game switch (trigger "HTG",
// bool "openpanel"), the pattern column's show and hide (int "show"), the wrong-press flash
// (trigger "warring"), the gauge's shake ("Warning"), the cycle points' pop ("Show"), and the
// pulses of the home screen. Paths are relative to the object that carries the animator.
#pragma once

#include <string>

#include "platform/anim/RuntimeAnimatorController.h"

namespace ob::UiAnimations {

// On the canvas: switches its children `homePath` and `gamePath` on and off, with a short flash
// of the full-screen image at `flashPath` as the game comes in.
RuntimeAnimatorControllerPtr HomeToGame(const std::string& homePath, const std::string& gamePath,
                                        const std::string& flashPath);
// On the pattern panel: pops the child `columnPath` in (show 1) and out (show 2).
RuntimeAnimatorControllerPtr PatternShow(const std::string& columnPath);
// On a full-screen image: a red flash of its alpha on each "warring".
RuntimeAnimatorControllerPtr WarningFlash();
// On the gauge: shakes the child `shakePath` sideways in the state "Warning".
RuntimeAnimatorControllerPtr GaugeWarning(const std::string& shakePath);
// On a text: "Show" pops it in and fades it out; it rests invisible.
RuntimeAnimatorControllerPtr ScorePop();
// A gentle endless breathing of the object's scale.
RuntimeAnimatorControllerPtr Pulse(float amount, float period);
// The loading bar's character: state "Loading", then "LoadingEnd" (from the character sheets).
RuntimeAnimatorControllerPtr LoadingCharacter();

}  // namespace ob::UiAnimations
