/*
 * Sends each key to the generator for its kind and returns the result. Sheets, sounds and music
 * return at once with a complete result, while the other kinds fill in just the image and pass a
 * common size check. A kind without a branch ends in an exception, so a new kind in the key table
 * needs a branch here too.
 */
#include <stdexcept>

#include "Generators.h"

namespace ob::assetgen {

void UnknownKey(const ArtKey& key) {
    throw std::runtime_error("no generator for key '" + key.key + "' of kind '" + key.kind + "'");
}

Baked Bake(const ArtKey& k) {
    const std::string& kind = k.kind;
    if (kind == "charsheet") return MakeCharacterSheet(k);
    if (kind == "sound") return MakeSound(k);
    if (kind == "music") return MakeMusic(k);
    Baked b;
    if (kind == "planet") b.image = MakePlanet(k);
    else if (kind == "bosseffect") b.image = MakeBossEffect(k);
    else if (kind == "crack") b.image = MakeCrack(k);
    else if (kind == "character") b.image = MakeCharacter(k);
    else if (kind == "charicon") b.image = MakeCharacterIcon(k);
    else if (kind == "deco") b.image = MakeDeco(k);
    else if (kind == "decoicon") b.image = MakeDecoIcon(k);
    else if (kind == "home") b.image = MakeHome(k);
    else if (kind == "block" || kind == "button" || kind == "gauge" || kind == "digit" || kind == "progress" ||
             kind == "hud")
        b.image = MakeHud(k);
    else if (kind == "ui") b.image = MakeUi(k);
    else if (kind == "icon") b.image = MakeIcon(k);
    else if (kind == "star" || kind == "background") b.image = MakeBackground(k);
    else if (kind == "particle" || kind == "effect") b.image = MakeEffect(k);
    else UnknownKey(k);
    // Compares the drawn canvas with the size in the list, so a generator that ignores part of the
    // size fails here.
    if (b.image.Width() != k.Width() || b.image.Height() != k.Height())
        throw std::runtime_error("key '" + k.key + "' drawn at the wrong size");
    return b;
}

}  // namespace ob::assetgen
