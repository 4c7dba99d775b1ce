// One maker per family of art keys. Each draws the key at the size its ArtKeys row gives and
// throws std::runtime_error for a key of its kind that it does not know, so the list and the
// baker cannot drift apart.
#pragma once

#include <string>
#include <vector>

#include "ArtKeys.h"
#include "Canvas.h"

namespace ob::assetgen {

struct Baked {
    Canvas image;
    std::string json;            // sheets only
    std::vector<float> samples;  // sounds only, interleaved
    int channels = 0;
};

Baked Bake(const ArtKey& key);

Canvas MakePlanet(const ArtKey& key);
Canvas MakeBossEffect(const ArtKey& key);
Canvas MakeCrack(const ArtKey& key);
Canvas MakeCharacter(const ArtKey& key);
Canvas MakeCharacterIcon(const ArtKey& key);
Baked MakeCharacterSheet(const ArtKey& key);
Canvas MakeDeco(const ArtKey& key);
Canvas MakeDecoIcon(const ArtKey& key);
Canvas MakeHome(const ArtKey& key);
Canvas MakeHud(const ArtKey& key);
Canvas MakeUi(const ArtKey& key);
Canvas MakeIcon(const ArtKey& key);
Canvas MakeBackground(const ArtKey& key);
Canvas MakeEffect(const ArtKey& key);
Baked MakeSound(const ArtKey& key);
Baked MakeMusic(const ArtKey& key);

[[noreturn]] void UnknownKey(const ArtKey& key);

}  // namespace ob::assetgen
