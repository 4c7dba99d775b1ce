// The list of every picture and sound of the game (assets/ArtKeys.csv: Key,Kind,Param) and the
// rule that places each key in the asset folder. Read by the baker and by its tests.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ob::assetgen {

struct ArtKey {
    std::string key;
    std::string kind;
    std::string param;
    std::map<std::string, std::string> params;  // "a=1;b=2"; a bare number is "diameter"

    // Picture size from "size=WxH" or the diameter; 0 x 0 for sounds.
    int Width() const;
    int Height() const;
    int Int(const std::string& name, int fallback) const;
    std::string Str(const std::string& name, const std::string& fallback = "") const;
    bool IsSound() const { return kind == "sound" || kind == "music"; }
    bool IsSheet() const { return kind == "charsheet"; }
};

// Parses the CSV text; throws std::runtime_error naming the line of a defect (unknown kind,
// repeated key, missing size).
std::vector<ArtKey> ParseArtKeys(const std::string& csvText);
std::vector<ArtKey> LoadArtKeys(const std::filesystem::path& file);

// Folder of a kind inside the asset root, e.g. "Sprites/Planets" or "Sounds".
std::string GroupOf(const std::string& kind);
// Resource path without extension ("Sprites/Planets/Planet01"); the file adds ".png", ".wav"
// and, for sheets, ".json".
std::string ResourcePathOf(const ArtKey& k);
bool IsKnownKind(const std::string& kind);

}  // namespace ob::assetgen
