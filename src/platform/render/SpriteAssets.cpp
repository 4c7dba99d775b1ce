/*
 * Looks up textures, sprites and sheets in three path-keyed maps of weak pointers and loads the
 * file on a miss. An entry does not keep its object alive: once the last holder lets go, the next
 * request finds an expired pointer, loads again and overwrites the entry. A sprite request goes
 * through the texture look-up, so both share one texture, while a sheet opens its picture itself,
 * outside the texture map. Failures are not stored, so a later request tries again.
 */
#include "platform/render/SpriteAssets.h"

#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/io/Resources.h"

namespace ob {

namespace {

struct Cache {
    // std::less<> lets find() take a string_view as it is; only storing an entry builds a
    // std::string.
    std::map<std::string, std::weak_ptr<Texture>, std::less<>> textures;
    std::map<std::string, std::weak_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::weak_ptr<SpriteSheet>, std::less<>> sheets;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

TexturePtr SpriteAssets::LoadTexture(std::string_view resourcePath) {
    auto& cache = TheCache().textures;
    if (auto it = cache.find(resourcePath); it != cache.end())
        if (auto alive = it->second.lock()) return alive;
    auto file = Resources::Find(resourcePath, {".png"});
    if (!file) {
        Log::Error("render: no picture at \"" + std::string(resourcePath) + "\"");
        return nullptr;
    }
    std::string error;
    auto texture = Texture::OpenPng(*file, &error);
    if (!texture) {
        Log::Error("render: " + error);
        return nullptr;
    }
    cache[std::string(resourcePath)] = texture;
    return texture;
}

SpritePtr SpriteAssets::LoadSprite(std::string_view resourcePath) {
    auto& cache = TheCache().sprites;
    if (auto it = cache.find(resourcePath); it != cache.end())
        if (auto alive = it->second.lock()) return alive;
    auto texture = LoadTexture(resourcePath);
    // LoadTexture has already logged the failure.
    if (!texture) return nullptr;
    auto sprite = Sprite::FromTexture(texture);
    cache[std::string(resourcePath)] = sprite;
    return sprite;
}

std::shared_ptr<SpriteSheet> SpriteAssets::LoadSheet(std::string_view resourcePath) {
    auto& cache = TheCache().sheets;
    if (auto it = cache.find(resourcePath); it != cache.end())
        if (auto alive = it->second.lock()) return alive;
    auto file = Resources::Find(resourcePath, {".json"});
    if (!file) {
        Log::Error("render: no sprite sheet at \"" + std::string(resourcePath) + "\"");
        return nullptr;
    }
    std::string error;
    auto sheet = SpriteSheet::Load(*file, &error);
    if (!sheet) {
        Log::Error("render: " + error);
        return nullptr;
    }
    cache[std::string(resourcePath)] = sheet;
    return sheet;
}

// Objects still held elsewhere live on; a later load of the same path makes a second copy beside
// them.
void SpriteAssets::ClearCache() {
    auto& c = TheCache();
    c.textures.clear();
    c.sprites.clear();
    c.sheets.clear();
}

}  // namespace ob
