// The world objects the game scene and the world tests build alike: sprite renderers, masks that
// hold their sprite for the planet script, and one planet object of a size class laid out as the
// planet animation expects (see PlanetScript.h).
#pragma once

#include <string>

#include "platform/anim/RuntimeAnimatorController.h"
#include "platform/render/DrawList.h"

namespace ob {

class CustomSpriteMask;
class GameObject;
class PlanetController;
class PlanetScript;
class SpriteRenderer;

SpriteRenderer* AddRenderer(GameObject* parent, const std::string& name, int order,
                            MaskInteraction mask = MaskInteraction::None);
// A sprite mask on its own object that reaches the sorting orders back..front, and its holder.
CustomSpriteMask* AddMask(GameObject* parent, const std::string& name, int back, int front);

// One planet object for pictures of `picturePixel` (300, 600, 900) in the size class `gamePixel`
// (600, 1200, 2700): two masked halves with their broken faces and boss auras, the crack under
// the whole-planet mask, the explosion. Scaled so the planet's radius is gamePixel / 100 units,
// so a planet risen to the cycle's collision height touches the character's feet. Active.
PlanetScript* BuildPlanetObject(GameObject* parent, int picturePixel, int gamePixel, PlanetController* controller,
                                const RuntimeAnimatorControllerPtr& rac);

}  // namespace ob
