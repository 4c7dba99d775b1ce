// GalleryCatalog: what the gallery shows, read from the key list the baker works from
// (ArtKeys.csv, copied into the asset folder): every key with its kind, size and resource path,
// grouped by kind in a reading order (characters first, sounds last). Built once by the gallery
// scene; plain data, no engine objects.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ob {

struct GalleryEntry {
    std::string key;
    std::string kind;
    std::string param;
    int width = 0, height = 0;  // pixels; 0 for sounds
    std::string resourcePath;   // "Sprites/Planets/Planet01" (no extension)

    bool IsSound() const { return kind == "sound" || kind == "music"; }
    bool IsMusic() const { return kind == "music"; }
    bool IsSheet() const { return kind == "charsheet"; }
};

struct GalleryGroup {
    std::string kind;
    std::string title;                  // "Planets"
    std::string koTitle;                // "행성"
    std::string folder;                 // "Sprites/Planets"
    std::vector<GalleryEntry> entries;  // in list order
};

class GalleryCatalog {
public:
    // Parses the CSV text (header "Key,Kind,Param"). Rows with an unknown kind still show, in
    // a group named after the kind at the end; a repeated key shows once. Nullopt and `error`
    // when the header is wrong.
    static std::optional<GalleryCatalog> Parse(const std::string& csvText, std::string* error = nullptr);
    // ArtKeys.csv of the asset folder.
    static std::optional<GalleryCatalog> LoadFromAssets(std::string* error = nullptr);

    const std::vector<GalleryGroup>& groups() const { return _groups; }
    size_t keyCount() const;
    size_t pictureCount() const;
    size_t soundCount() const;

    // Folder of a kind inside the asset root (the baker's placement); empty when unknown.
    static std::string FolderOf(const std::string& kind);

private:
    std::vector<GalleryGroup> _groups;
};

}  // namespace ob
