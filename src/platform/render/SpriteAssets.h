// SpriteAssets: pictures from the asset folder by resource path without extension
// ("Sprites/Planets/Planet01", "Sprites/Characters/CatSheet"), through Resources, each file
// loaded once and shared while anyone holds it. Failures log one error line and return nullptr.
// Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "platform/render/Sprite.h"
#include "platform/render/SpriteSheet.h"
#include "platform/render/Texture.h"

namespace ob {

class SpriteAssets {
public:
    static TexturePtr LoadTexture(std::string_view resourcePath);
    // The whole picture as one sprite, pivot at the centre, 100 pixels per unit; named after the file.
    static SpritePtr LoadSprite(std::string_view resourcePath);
    static std::shared_ptr<SpriteSheet> LoadSheet(std::string_view resourcePath);
    static void ClearCache();
};

}  // namespace ob
