#include "scenes/PlanetObject.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "solo/CustomSpriteMask.h"
#include "solo/PlanetController.h"
#include "solo/PlanetScript.h"

namespace ob {

SpriteRenderer* AddRenderer(GameObject* parent, const std::string& name, int order, MaskInteraction mask) {
    auto* r = GameObject::Create(name, parent)->AddComponent<SpriteRenderer>();
    r->sortingOrder = order;
    r->maskInteraction = mask;
    return r;
}

CustomSpriteMask* AddMask(GameObject* parent, const std::string& name, int back, int front) {
    GameObject* o = GameObject::Create(name, parent);
    auto* mask = o->AddComponent<SpriteMask>();
    mask->isCustomRangeActive = true;
    mask->backSortingOrder = back;
    mask->frontSortingOrder = front;
    auto* custom = o->AddComponent<CustomSpriteMask>();
    custom->spriteMask = mask;
    return custom;
}

// One planet object of a size class, laid out as the planet animation expects (see
// PlanetScript.h): two masked halves with their broken faces and boss auras, the crack under
// the whole-planet mask, the explosion. Scaled so the planet's radius is gamePixel / 100 units.
PlanetScript* BuildPlanetObject(GameObject* parent, int picturePixel, int gamePixel, PlanetController* controller,
                                const RuntimeAnimatorControllerPtr& rac) {
    GameObject* root = GameObject::Create("Planet" + std::to_string(gamePixel), parent);
    const float scale = 2.0f * static_cast<float>(gamePixel) / static_cast<float>(picturePixel);
    root->transform().localScale = Vec3(scale, scale, 1);
    PlanetScript::Parts parts;
    parts.animator = root->AddComponent<Animator>(rac);
    constexpr auto inside = MaskInteraction::VisibleInsideMask;
    const float auraScale = static_cast<float>(picturePixel) / 614.0f;
    for (int side = 0; side < 2; ++side) {
        const int base = side == 0 ? 10 : 20;
        SpriteRenderer* half = AddRenderer(root, side == 0 ? "Left" : "Right", base, inside);
        SpriteRenderer* aura = AddRenderer(half->gameObject(), "Effect", side, MaskInteraction::None);
        aura->color.a = 0.6f;
        aura->transform().localScale = Vec3(auraScale, auraScale, 1);
        SpriteRenderer* cracked = AddRenderer(half->gameObject(), "Cracked", base + 1, inside);
        // Each half mask also reaches the main crack (order 15), so a crack that is not followed
        // by a split stays drawn once the whole-planet mask is gone.
        CustomSpriteMask* mask =
            side == 0 ? AddMask(half->gameObject(), "Mask", 9, 15) : AddMask(half->gameObject(), "Mask", 14, 21);
        (side == 0 ? parts.leftRenderer : parts.rightRenderer) = half;
        (side == 0 ? parts.leftEffectRenderer : parts.rightEffectRenderer) = aura;
        (side == 0 ? parts.leftCrackedEffectRenderer : parts.rightCrackedEffectRenderer) = cracked;
        (side == 0 ? parts.leftSpriteMask : parts.rightSpriteMask) = mask;
    }
    parts.mainCrackingEffectRenderer = AddRenderer(root, "MainCrack", 15, inside);
    parts.mainSpriteMask = AddMask(root, "MainMask", 14, 15);
    parts.explosionEffectRenderer = AddRenderer(root, "Explosion", 40);
    auto* planet = root->AddComponent<PlanetScript>();
    planet->spritePixel = gamePixel;
    planet->gamePixel = gamePixel;
    planet->SetParts(parts);
    planet->SetPlanetController(controller);
    return planet;
}

}  // namespace ob
