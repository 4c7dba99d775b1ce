// Text pictures for the few labels that are art rather than interface text (combo, win, lose,
// digits): glyph coverage from FreeType with the game's rounded bold font. Safe to call from the
// baker's worker threads.
#pragma once

#include <filesystem>
#include <string>

#include "Canvas.h"

namespace ob::assetgen {

class Text {
public:
    // The font file; must be set before the first call (the baker's --font flag).
    static void SetFont(const std::filesystem::path& file);
    static bool HasFont();
    // White coverage of `text` with a cap height of about `px` pixels, padded by `pad` pixels on
    // every side. Empty canvas when the font cannot be loaded.
    static Canvas Mask(const std::string& text, int px, int pad);
};

// Draws a bold label centred at pixel (cx, cy): vertical gradient top..bottom, an outline of
// `outlinePx` pixels and a soft drop shadow.
void DrawLabel(Canvas& dst, const std::string& text, float cx, float cy, int px, Color top, Color bottom, Color outline,
               float outlinePx);

}  // namespace ob::assetgen
