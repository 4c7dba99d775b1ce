// One planet object of the game: its two sprite halves, the crack drawings, the boss aura, the
// explosion and the three masks (whole planet, left half, right half), driven by its Animator
// (state "Idle", triggers "Success1", "Success2", "Fail", int "Devide"). The attack-and-break
// cycle and the versus view call it; PlanetController hands it its planet record. Its clips may
// call PlayDevideAnimationForSize and SelectRandomCrackEffect as animation events.
//
// The shipped Animations/PlanetAnimator expects this layout under the animated object:
//   Left, Right          the halves (planet sprite, visible inside masks), each with children
//     Effect             the boss aura (behind, unmasked)
//     Cracked            the glowing broken face (inside masks)
//     Mask               the half's mask; its custom range covers its half and MainCrack
//   MainCrack            the crack before the split (inside masks)
//   MainMask             the whole-planet mask, covering MainCrack only: it rests above the
//                        planet and the crack clips slide it down, so the crack grows from the top
//   Explosion            the burst of a perfect last strike
// Its split clips are made for spritePixel 600, 1200 and 2700 (the size classes, on objects
// scaled so the planet's radius is gamePixel / 100 units); other values get a middle split.
#pragma once

#include <string>

#include "data/PlanetData.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/render/SpriteRenderer.h"
#include "solo/CrackEffectSet.h"
#include "solo/CustomSpriteMask.h"

namespace ob {

class PlanetController;

class PlanetScript : public Copyable<PlanetScript>, public AnimationEventReceiver {
public:
    // The object's scene parts, set once by the scene.
    struct Parts {
        Ref<Animator> animator;
        Ref<SpriteRenderer> leftRenderer;
        Ref<SpriteRenderer> rightRenderer;
        Ref<SpriteRenderer> leftEffectRenderer;
        Ref<SpriteRenderer> rightEffectRenderer;
        Ref<SpriteRenderer> explosionEffectRenderer;
        Ref<SpriteRenderer> mainCrackingEffectRenderer;
        Ref<SpriteRenderer> leftCrackedEffectRenderer;
        Ref<SpriteRenderer> rightCrackedEffectRenderer;
        Ref<CustomSpriteMask> mainSpriteMask;
        Ref<CustomSpriteMask> leftSpriteMask;
        Ref<CustomSpriteMask> rightSpriteMask;
    };

    int spritePixel = 0;
    int gamePixel = 0;

    void SetPlanetController(PlanetController* controller) { _planetController = controller; }
    PlanetController* planetController() const { return _planetController.get(); }
    void SetParts(const Parts& parts) { _parts = parts; }
    const Parts& parts() const { return _parts; }

    const std::string& KeyNumber() const { return _planetData.number; }
    const std::string& KeyName() const { return _planetData.spriteKey; }
    const PlanetData& planetData() const { return _planetData; }
    Animator* animator() const { return _parts.animator; }

    void InitPlanetScript();
    void SetPlanetData(const PlanetData& data) { _planetData = data; }
    void InitAfterDataSetting();
    void SetBoss(bool isBoss);
    void PlayCracking(bool last, bool crackSuccess, bool perpect);
    void PlayDeviding();
    void PlayDevideAnimationForSize();
    void SelectRandomCrackEffect();

    // Where the whole-planet mask waits before a crack is drawn in (local units above the centre).
    static constexpr float kMainMaskRestHeight = 8.0f;

    bool OnAnimationEvent(const std::string& function, const AnimationEvent& args) override;
    std::string TypeName() const override { return "PlanetScript"; }

protected:
    void Start() override { InitPlanetScript(); }

private:
    void ApplyCrackSet(const CrackEffectSet& set);
    void ApplyRandomCrackSet();

    Ref<PlanetController> _planetController;
    PlanetData _planetData;
    Parts _parts;
};

}  // namespace ob
