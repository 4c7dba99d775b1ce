// Font: one face at one pixel size, rasterised by FreeType glyph by glyph into an alpha atlas
// (a white RGBA texture whose alpha is the coverage), so every renderer draws text as tinted
// textured quads. Metrics are in pixels at that size, y up from the baseline. Fonts are shared
// (std::shared_ptr); GetDefault caches one Nanum Gothic face per size (Korean and Latin).
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ob {

struct Glyph {
    char32_t codePoint = 0;
    Rect uv;                      // in atlas pixels from its top-left; empty for blank glyphs (space)
    float minX = 0;               // left bearing: from the pen position to the bitmap's left edge
    float maxY = 0;               // from the baseline up to the bitmap's top edge
    float width = 0, height = 0;  // bitmap size
    float advance = 0;            // pen advance
    bool present = true;          // false when the face has no glyph for the code point
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // nullptr (and `error` filled) when the file cannot be opened as a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, int pixelSize, std::string* error = nullptr);
    // The game's face (Nanum Gothic) at a size, cached; nullptr when no font file is found.
    static std::shared_ptr<Font> GetDefault(int pixelSize);
    // Where the game's face is: $OB_FONT, the asset folder's "Fonts", then the system font folders
    // (searched for NanumGothic.ttf, then any Nanum Gothic file).
    static std::optional<std::filesystem::path> FindDefaultFontFile();
    // Drops the cached default faces (tests, and backends before they shut down).
    static void ClearCache();

    int pixelSize() const { return _pixelSize; }
    float ascent() const { return _ascent; }    // above the baseline, positive
    float descent() const { return _descent; }  // below the baseline, positive
    float lineHeight() const { return _lineHeight; }
    const std::filesystem::path& file() const { return _file; }

    // Rasterises on first use. A code point the face lacks gives its "missing" glyph (present false).
    // The reference stays valid until the next GetGlyph: a full atlas starts over (copy the Glyph
    // to keep it).
    const Glyph& GetGlyph(char32_t codePoint);
    bool HasGlyph(char32_t codePoint) const;
    float Kerning(char32_t previous, char32_t current) const;
    // Width of one line of UTF-8 text (no line breaks), advances and kerning included.
    float MeasureLine(std::string_view utf8);

    // The atlas grows as glyphs are added; its pixels change (revision bumps) but uv stay valid.
    const TexturePtr& atlas() const { return _atlas; }

private:
    struct Impl;
    Font();
    bool PlaceInAtlas(int w, int h, int& x, int& y);

    std::unique_ptr<Impl> _impl;
    std::filesystem::path _file;
    int _pixelSize = 0;
    float _ascent = 0, _descent = 0, _lineHeight = 0;
    TexturePtr _atlas;
    std::unordered_map<char32_t, Glyph> _glyphs;
    int _penX = 1, _penY = 1, _rowHeight = 0;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace ob
