/*
 * Builds animator controllers from clips written out as keys, pairing still poses with short
 * one-shot clips. The still clips loop with one key per property, so they just hold a value. A
 * one-shot state is entered by a trigger, by an integer watched from every state, or by the caller
 * playing it by name. The loading character's controller is the exception: it is looked up as a
 * resource, so ResourceController has to be up.
 */
#include "scenes/UiAnimations.h"

#include "frame/ResourceController.h"
#include "platform/anim/ClipBuilder.h"
#include "platform/anim/ControllerBuilder.h"

namespace ob::UiAnimations {

RuntimeAnimatorControllerPtr HomeToGame(const std::string& homePath, const std::string& gamePath,
                                        const std::string& flashPath) {
    auto home = ClipBuilder("Home")
                    .Loop()
                    .Length(0.5f)
                    .StepKey(homePath, AnimProperty::Active, 0, 1)
                    .StepKey(gamePath, AnimProperty::Active, 0, 0)
                    .Key(flashPath, AnimProperty::ColorA, 0, 0)
                    .Build();
    // The switch flashes the screen white for a moment; the last pose holds when it has played.
    auto game = ClipBuilder("Game")
                    .Length(0.35f)
                    .StepKey(homePath, AnimProperty::Active, 0, 0)
                    .StepKey(gamePath, AnimProperty::Active, 0, 1)
                    .Key(flashPath, AnimProperty::ColorA, 0, 0.7f)
                    .Key(flashPath, AnimProperty::ColorA, 0.35f, 0)
                    .Build();
    // No transition leads from Game back to Home. A further "HTG" restarts Game from its first
    // key, which repeats the flash.
    return ControllerBuilder("UIAnimator")
        .Trigger("HTG")
        .Bool("openpanel")
        .State("Home", home)
        .State("Game", game)
        .Transition("Home", "Game", When::Trigger("HTG"))
        .Transition("Game", "Game", When::Trigger("HTG").ToSelf())
        .Build();
}

RuntimeAnimatorControllerPtr PatternShow(const std::string& columnPath) {
    auto rest = ClipBuilder("Rest")
                    .Loop()
                    .Length(0.5f)
                    .Key(columnPath, AnimProperty::ScaleX, 0, 1)
                    .Key(columnPath, AnimProperty::ScaleY, 0, 1)
                    .Build();
    // The column pops from 0.6 past full size to 1.06 at 0.12 s and settles at 1 by 0.18 s. ScaleX
    // and ScaleY carry the same keys, so change them together.
    auto show = ClipBuilder("Show")
                    .Length(0.18f)
                    .Key(columnPath, AnimProperty::ScaleX, 0, 0.6f)
                    .Key(columnPath, AnimProperty::ScaleX, 0.12f, 1.06f)
                    .Key(columnPath, AnimProperty::ScaleX, 0.18f, 1)
                    .Key(columnPath, AnimProperty::ScaleY, 0, 0.6f)
                    .Key(columnPath, AnimProperty::ScaleY, 0.12f, 1.06f)
                    .Key(columnPath, AnimProperty::ScaleY, 0.18f, 1)
                    .Build();
    // Nothing leaves Hide when its clip ends, so the column stays at scale 0 until "show" takes
    // another value.
    auto hide = ClipBuilder("Hide")
                    .Length(0.15f)
                    .Key(columnPath, AnimProperty::ScaleX, 0, 1)
                    .Key(columnPath, AnimProperty::ScaleX, 0.15f, 0)
                    .Key(columnPath, AnimProperty::ScaleY, 0, 1)
                    .Key(columnPath, AnimProperty::ScaleY, 0.15f, 0)
                    .Build();
    // The integer is watched from every state, so setting 2 in the middle of the pop goes to Hide
    // without waiting for its end.
    return ControllerBuilder("PatternAnimator")
        .Int("show")
        .State("Rest", rest)
        .State("Show", show)
        .State("Hide", hide)
        .AnyState("Show", When::Int("show", ConditionMode::Equals, 1))
        .AnyState("Hide", When::Int("show", ConditionMode::Equals, 2))
        .AnyState("Rest", When::Int("show", ConditionMode::Equals, 0))
        .Build();
}

RuntimeAnimatorControllerPtr WarningFlash() {
    auto idle = ClipBuilder("Idle").Loop().Length(0.5f).Key("", AnimProperty::ColorA, 0, 0).Build();
    auto flash = ClipBuilder("Flash")
                     .Length(0.35f)
                     .Key("", AnimProperty::ColorA, 0, 0)
                     .Key("", AnimProperty::ColorA, 0.06f, 0.75f)
                     .Key("", AnimProperty::ColorA, 0.35f, 0)
                     .Build();
    // A second trigger during the flash restarts it from clear; otherwise Exit(1) returns to Idle
    // once the 0.35 s clip has played through. Callers must use the exact spelling "warring".
    return ControllerBuilder("WarringAnimator")
        .Trigger("warring")
        .State("Idle", idle)
        .State("Flash", flash)
        .Transition("Idle", "Flash", When::Trigger("warring"))
        .Transition("Flash", "Flash", When::Trigger("warring").ToSelf())
        .Transition("Flash", "Idle", When::Exit(1))
        .Build();
}

// No parameter leads into Warning, so it has to be played by its state name; it then returns to
// Idle on its own. Idle keys x to 0, so `shakePath` should name an object that rests there.
RuntimeAnimatorControllerPtr GaugeWarning(const std::string& shakePath) {
    auto idle = ClipBuilder("Idle").Loop().Length(0.5f).Key(shakePath, AnimProperty::PositionX, 0, 0).Build();
    ClipBuilder warning("Warning");
    const float xs[] = {0, -18, 16, -12, 9, -5, 0};
    // Seven keys 0.05 s apart, the last at 0.3 s, with swings that shrink from -18 to -5 and end
    // at 0. The loop's count must match the array.
    for (int i = 0; i < 7; ++i) warning.Key(shakePath, AnimProperty::PositionX, 0.05f * static_cast<float>(i), xs[i]);
    // Green and blue drop to 0.45 and climb back to 1 along with the shake, which tints the child
    // red. They must end at 1, since Idle does not key the colour.
    warning.Key(shakePath, AnimProperty::ColorG, 0, 0.45f).Key(shakePath, AnimProperty::ColorG, 0.3f, 1);
    warning.Key(shakePath, AnimProperty::ColorB, 0, 0.45f).Key(shakePath, AnimProperty::ColorB, 0.3f, 1);
    return ControllerBuilder("FailWarningAnimator")
        .State("Idle", idle)
        .State("Warning", warning.Build())
        .Transition("Warning", "Idle", When::Exit(1))
        .Build();
}

// Show is entered by name here too. The text is opaque from 0.08 s to 0.6 s and clear at 0.9 s;
// its scale overshoots to 1.25 and is back at 1 by 0.25 s.
RuntimeAnimatorControllerPtr ScorePop() {
    auto hidden = ClipBuilder("Hidden").Loop().Length(0.5f).Key("", AnimProperty::ColorA, 0, 0).Build();
    auto show = ClipBuilder("Show")
                    .Length(0.9f)
                    .Key("", AnimProperty::ColorA, 0, 0)
                    .Key("", AnimProperty::ColorA, 0.08f, 1)
                    .Key("", AnimProperty::ColorA, 0.6f, 1)
                    .Key("", AnimProperty::ColorA, 0.9f, 0)
                    .Key("", AnimProperty::ScaleX, 0, 0.4f)
                    .Key("", AnimProperty::ScaleX, 0.12f, 1.25f)
                    .Key("", AnimProperty::ScaleX, 0.25f, 1)
                    .Key("", AnimProperty::ScaleY, 0, 0.4f)
                    .Key("", AnimProperty::ScaleY, 0.12f, 1.25f)
                    .Key("", AnimProperty::ScaleY, 0.25f, 1)
                    .Build();
    return ControllerBuilder("ScoreAnimator")
        .State("Hidden", hidden)
        .State("Show", show)
        .Transition("Show", "Hidden", When::Exit(1))
        .Build();
}

// First and last key are equal, so the loop has no jump. Pulse(0.05, 2) goes from 1 to 1.05 at 1 s
// and back to 1 at 2 s. The period has to be positive: at zero the keys all fall on one moment.
RuntimeAnimatorControllerPtr Pulse(float amount, float period) {
    auto pulse = ClipBuilder("Pulse")
                     .Loop()
                     .Length(period)
                     .Key("", AnimProperty::ScaleX, 0, 1)
                     .Key("", AnimProperty::ScaleX, period * 0.5f, 1 + amount)
                     .Key("", AnimProperty::ScaleX, period, 1)
                     .Key("", AnimProperty::ScaleY, 0, 1)
                     .Key("", AnimProperty::ScaleY, period * 0.5f, 1 + amount)
                     .Key("", AnimProperty::ScaleY, period, 1)
                     .Build();
    return ControllerBuilder("PulseAnimator").State("Pulse", pulse).Build();
}

RuntimeAnimatorControllerPtr LoadingCharacter() {
    return ResourceController::Instance()->GetAnimatorControllerForKey("Animations/LoadingAnimator");
}

}  // namespace ob::UiAnimations
