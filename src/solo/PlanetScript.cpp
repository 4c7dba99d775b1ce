/*
 * Dresses one planet object and drives its crack and split. InitPlanetScript returns the parts to
 * the unbroken pose, while InitAfterDataSetting fills in the pictures for the record given by
 * SetPlanetData, so the record must be set first. A strike goes through PlayCracking; PlayDeviding
 * and PlayDevideAnimationForSize then carry out the split. Scene parts may be missing: each use
 * checks its part and skips it when null.
 */
#include "solo/PlanetScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "solo/PlanetController.h"

namespace ob {

namespace {

void Show(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

void SetSprite(SpriteRenderer* r, SpritePtr s) {
    if (r) r->sprite = std::move(s);
}

void SetMaskSprite(CustomSpriteMask* m, SpritePtr s) {
    if (m && m->spriteMask) m->spriteMask->sprite = std::move(s);
}

// Takes a leading number and ignores what follows, so "600px" gives 600; text without a number, or
// one too large for int, gives 0. A 0 later leads to a crack set of any size.
int ParsePixels(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

void PlanetScript::InitPlanetScript() {
    if (_parts.animator) _parts.animator->Play("Idle", 0, 0);
    if (CustomSpriteMask* m = _parts.mainSpriteMask) {
        m->transform().localPosition = Vec3(0, kMainMaskRestHeight, 0);
        m->gameObject()->SetActive(true);
    }
    SetSprite(_parts.explosionEffectRenderer, nullptr);
    Show(_parts.explosionEffectRenderer, false);
    // A split may have moved and turned the halves, and the object is used again for later
    // planets, so their offsets and angles go back to zero.
    for (SpriteRenderer* half : {_parts.leftRenderer, _parts.rightRenderer}) {
        if (!half) continue;
        half->gameObject()->SetActive(false);
        half->transform().localPosition = Vec3::Zero();
        half->transform().localEulerAngles = Vec3::Zero();
    }
    Show(_parts.leftSpriteMask, false);
    Show(_parts.rightSpriteMask, false);
}

void PlanetScript::InitAfterDataSetting() {
    PlanetController* controller = _planetController.get();
    // Without a controller the planet picture is cleared, while the crack pictures stay as they
    // were, because ApplyRandomCrackSet returns early.
    SpritePtr planet = controller ? controller->GetPlanetSprite(_planetData.spriteKey) : nullptr;
    SetSprite(_parts.leftRenderer, planet);
    SetSprite(_parts.rightRenderer, planet);
    SetMaskSprite(_parts.mainSpriteMask, planet);
    ApplyRandomCrackSet();
    // The aura starts hidden even when the record says boss. SetBoss is what shows it, so it has
    // to be called after this method.
    for (SpriteRenderer* effect : {_parts.leftEffectRenderer, _parts.rightEffectRenderer}) {
        SetSprite(effect, nullptr);
        Show(effect, false);
    }
}

void PlanetScript::SetBoss(bool isBoss) {
    _planetData.isBoss = isBoss;
    SpritePtr aura;
    if (isBoss) {
        if (PlanetController* controller = _planetController.get())
            aura = controller->GetBossEffectSpriteForKey(_planetData.bossEffectKey);
    }
    for (SpriteRenderer* effect : {_parts.leftEffectRenderer, _parts.rightEffectRenderer}) {
        SetSprite(effect, aura);
        // Follows the flag, not the picture: a boss whose aura is not found gets active renderers
        // with no sprite.
        Show(effect, isBoss);
    }
}

void PlanetScript::PlayCracking(bool last, bool crackSuccess, bool perpect) {
    // An earlier crack clip has slid the mask down; it goes back up so that the next crack again
    // grows from the top.
    if (CustomSpriteMask* m = _parts.mainSpriteMask) m->transform().localPosition = Vec3(0, kMainMaskRestHeight, 0);
    Animator* animator = _parts.animator;
    if (!animator) return;
    // The last strike plays slower: at 0.6 a clip of 3 seconds takes 5.
    animator->speed = last ? 0.6f : 1.0f;
    // A failed strike ignores `perpect`, which only chooses between the two success triggers.
    if (!crackSuccess) animator->SetTrigger("Fail");
    else if (perpect) animator->SetTrigger("Success2");
    else animator->SetTrigger("Success1");
}

// The masks change over together: the whole-planet mask goes off and each half gets its own, so
// the halves can part with their pictures cut correctly.
void PlanetScript::PlayDeviding() {
    Show(_parts.mainSpriteMask, false);
    Show(_parts.rightSpriteMask, true);
    Show(_parts.leftSpriteMask, true);
}

void PlanetScript::PlayDevideAnimationForSize() {
    if (!_parts.animator) return;
    // Undoes the 0.6 that a last strike leaves on the animator, or the split would run slow as
    // well.
    _parts.animator->speed = 1;
    _parts.animator->SetInteger("Devide", spritePixel);
}

void PlanetScript::SelectRandomCrackEffect() { ApplyRandomCrackSet(); }

void PlanetScript::ApplyRandomCrackSet() {
    PlanetController* controller = _planetController.get();
    if (!controller) return;
    // The diameter text doubles as the picture size, so "600" asks for crack sets whose main
    // picture is 600 wide.
    ApplyCrackSet(controller->GetRandomCrackEffectSet(ParsePixels(_planetData.diameter)));
}

void PlanetScript::ApplyCrackSet(const CrackEffectSet& set) {
    SetSprite(_parts.mainCrackingEffectRenderer, set.mainCrackSprite);
    SetSprite(_parts.leftCrackedEffectRenderer, set.leftCrackSprite);
    SetSprite(_parts.rightCrackedEffectRenderer, set.rightCrackSprite);
    SetMaskSprite(_parts.leftSpriteMask, set.leftCrackedMaskSprite);
    SetMaskSprite(_parts.rightSpriteMask, set.rightCrackedMaskSprite);
}

// Returning false tells the caller that the event name is not one handled here.
bool PlanetScript::OnAnimationEvent(const std::string& function, const AnimationEvent&) {
    if (function == "PlayDevideAnimationForSize") PlayDevideAnimationForSize();
    else if (function == "SelectRandomCrackEffect") SelectRandomCrackEffect();
    else return false;
    return true;
}

}  // namespace ob
