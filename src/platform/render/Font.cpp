/*
 * Opens fonts through FreeType, rasterises glyphs on demand and packs their ink into one growing
 * texture. `Load` sets up the face, its line metrics and a white atlas; `GetGlyph` then loads,
 * crops and places each new character and remembers the result, so later requests are a map
 * lookup. `GetDefault` looks for a font file once and keeps one font per pixel size. The FreeType
 * library is shared by the fonts and must close after their faces.
 */
#include "platform/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "platform/render/Utf8.h"

namespace ob {

namespace {

// The height doubles from 256, so the atlas can grow four times: 512, 1024, 2048, 4096. The
// constant width keeps old rows aligned.
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;

// 26.6 fixed point to whole pixels, rounded up.
int Ceil26(FT_Pos v) { return static_cast<int>(((v + 63) & -64) / 64); }

// The FreeType library, made on first use. Each face keeps it alive, so a face in a cache that
// outlives this function's static is still closed before the library.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    ~FreeTypeLibrary() {
        if (library) FT_Done_FreeType(library);
    }
};

// Only a successful start is stored in the static, so after a failure the next call tries again.
// The failed object's pointer is reset to null, which makes its destructor skip closing a library
// that never opened.
std::shared_ptr<FreeTypeLibrary> Library(std::string* error) {
    static std::shared_ptr<FreeTypeLibrary> shared;
    if (shared) return shared;
    auto made = std::make_shared<FreeTypeLibrary>();
    if (const FT_Error e = FT_Init_FreeType(&made->library); e != 0) {
        made->library = nullptr;
        if (error) *error = "FreeType cannot start (error " + std::to_string(e) + ")";
        return nullptr;
    }
    shared = made;
    return shared;
}

std::map<int, FontPtr>& DefaultCache() {
    static std::map<int, FontPtr> cache;
    return cache;
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// Depth-limited search of a font folder for a file name (case-insensitive).
std::optional<std::filesystem::path> SearchFolder(const std::filesystem::path& root, const std::string& lowerName) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return std::nullopt;
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                     ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Entries directly in the root have depth 0, so files up to four folders down are
        // compared: root/a/b/c/d/x.ttf has depth 4 and is seen, one folder deeper is passed over.
        if (it.depth() > 4) {
            it.disable_recursion_pending();
            continue;
        }
        std::string name = it->path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == lowerName && it->is_regular_file(ec)) return it->path();
    }
    return std::nullopt;
}

}  // namespace

struct Font::Impl {
    std::shared_ptr<FreeTypeLibrary> library;
    FT_Face face = nullptr;
    // The destructor body runs before the members are destroyed, so the face is closed while
    // `library` still holds the FreeType instance it came from.
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
    FT_UInt Index(char32_t cp) const { return FT_Get_Char_Index(face, static_cast<FT_ULong>(cp)); }
    // Light hinting, as the interface's text has always been drawn.
    bool LoadGlyph(FT_UInt index) const {
        return FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0;
    }
};

Font::Font() : _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, int pixelSize, std::string* error) {
    if (pixelSize <= 0 || pixelSize > 1024) {
        if (error) *error = "font size out of range";
        return nullptr;
    }
    std::string why;
    std::shared_ptr<FreeTypeLibrary> library = Library(&why);
    if (!library) {
        if (error) *error = why;
        return nullptr;
    }
    FT_Face face = nullptr;
    if (const FT_Error e = FT_New_Face(library->library, file.string().c_str(), 0, &face); e != 0) {
        if (error) *error = file.string() + ": not a font FreeType can open (error " + std::to_string(e) + ")";
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    // From here the font owns the face, so the failure returns below also close it through `Impl`.
    font->_impl->library = std::move(library);
    font->_impl->face = face;
    font->_file = file;
    font->_pixelSize = pixelSize;
    // The size in points at 72 dots per inch, so one point is one pixel.
    if (FT_IS_SCALABLE(face)) {
        // Sizes are in 1/64 point, so 20 pixels is passed as 1280. The zero width means the same
        // as the height, and zero resolutions mean 72 dots per inch.
        if (const FT_Error e = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0); e != 0) {
            if (error) *error = file.string() + ": cannot be set to size " + std::to_string(pixelSize);
            return nullptr;
        }
        // `y_scale` turns font units into 26.6 pixels. With 1000 units per em at size 20, an
        // ascender of 920 is 18.4 pixels, about 1178 in 26.6, and is stored as 19.
        const FT_Fixed scale = face->size->metrics.y_scale;
        font->_ascent = static_cast<float>(Ceil26(FT_MulFix(face->ascender, scale)));
        font->_descent = static_cast<float>(-Ceil26(FT_MulFix(face->descender, scale)));
        font->_lineHeight = static_cast<float>(Ceil26(FT_MulFix(face->height, scale)));
    } else {
        // A bitmap-only face: its strike nearest the size.
        if (face->num_fixed_sizes <= 0) {
            if (error) *error = file.string() + ": a face without outlines or strikes";
            return nullptr;
        }
        // The strict comparison keeps the earlier strike on a tie: with heights 12 and 16 in that
        // order and size 14, both are 2 away and 12 stays.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::abs(face->available_sizes[i].height - pixelSize) <
                std::abs(face->available_sizes[best].height - pixelSize))
                best = i;
        FT_Select_Size(face, best);
        font->_ascent = static_cast<float>(Ceil26(face->size->metrics.ascender));
        font->_descent = static_cast<float>(-Ceil26(face->size->metrics.descender));
        font->_lineHeight = static_cast<float>(Ceil26(face->size->metrics.height));
    }
    font->_atlas = Texture::Create(kAtlasWidth, kAtlasStartHeight);
    font->_atlas->name = "FontAtlas " + file.stem().string() + " " + std::to_string(pixelSize);
    // White with coverage as alpha: the item colour tints it.
    uint8_t* px = font->_atlas->pixels();
    for (size_t i = 0; i < static_cast<size_t>(kAtlasWidth) * kAtlasStartHeight; ++i) {
        px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
    }
    return font;
}

std::optional<std::filesystem::path> Font::FindDefaultFontFile() {
    if (const char* env = std::getenv("OB_FONT"); env && IsFile(env)) return std::filesystem::path(env);
    if (auto inAssets = Resources::Find("Fonts/NanumGothic", {".ttf", ".otf"})) return inAssets;
    std::vector<std::filesystem::path> folders;
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) folders.emplace_back(std::filesystem::path(xdg) / "fonts");
    if (const char* home = std::getenv("HOME")) {
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        folders.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    folders.emplace_back("/usr/share/fonts/truetype/nanum");
    folders.emplace_back("/usr/local/share/fonts");
    folders.emplace_back("/usr/share/fonts");
    folders.emplace_back("/Library/Fonts");
    folders.emplace_back("C:/Windows/Fonts");
    // Names are the outer loop, so a better name wins over an earlier folder: nanumgothic.ttf in
    // the last folder is taken before nanumgothic.otf in the first.
    for (const char* name : {"nanumgothic.ttf", "nanumgothic.otf", "nanumbarungothic.ttf"}) {
        for (const auto& folder : folders)
            if (auto found = SearchFolder(folder, name)) return found;
    }
    return std::nullopt;
}

// The search runs once per process, and its outcome, found or not, outlives `ClearCache`. A file
// that fails to load is not cached, so each later call for that size tries and logs again.
std::shared_ptr<Font> Font::GetDefault(int pixelSize) {
    auto& cache = DefaultCache();
    if (auto it = cache.find(pixelSize); it != cache.end()) return it->second;
    // Searched once: a missing font must not cost a folder walk on every text.
    static std::optional<std::filesystem::path> file;
    static bool searched = false;
    if (!searched) {
        file = FindDefaultFontFile();
        searched = true;
        if (!file) Log::Error("font: Nanum Gothic not found (install fonts-nanum or set OB_FONT)");
    }
    if (!file) return nullptr;
    std::string error;
    auto font = Load(*file, pixelSize, &error);
    if (!font) {
        Log::Error("font: " + error);
        return nullptr;
    }
    cache[pixelSize] = font;
    return font;
}

void Font::ClearCache() { DefaultCache().clear(); }

bool Font::HasGlyph(char32_t cp) const { return _impl->face && _impl->Index(cp) != 0; }

// Zero for `previous` marks the start of a line. FreeType returns 26.6 units, so a delta of -128
// becomes -2 pixels.
float Font::Kerning(char32_t previous, char32_t current) const {
    if (!_impl->face || previous == 0 || !FT_HAS_KERNING(_impl->face)) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(_impl->face, _impl->Index(previous), _impl->Index(current), FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    return static_cast<float>(delta.x >> 6);
}

// Fills rows from left to right with a pixel of space between glyphs, so neighbouring ink does not
// touch. From the start at (1, 1), a 10 by 18 glyph moves the pen to x 12; once a glyph no longer
// fits, the next row begins at y 20 if 18 was the tallest. On false, `x` and `y` are not written.
bool Font::PlaceInAtlas(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasWidth) return false;
    if (_penX + w + 1 > kAtlasWidth) {
        _penX = 1;
        _penY += _rowHeight + 1;
        _rowHeight = 0;
    }
    while (_penY + h + 1 > _atlas->height()) {
        const int newHeight = _atlas->height() * 2;
        if (newHeight > kAtlasMaxHeight) return false;
        // Grow downwards; existing glyph rectangles keep their pixel coordinates.
        std::vector<uint8_t> old(_atlas->pixels(), _atlas->pixels() + _atlas->stride() * _atlas->height());
        const int oldHeight = _atlas->height();
        _atlas->Resize(kAtlasWidth, newHeight);
        std::memcpy(_atlas->pixels(), old.data(), old.size());
        uint8_t* px = _atlas->pixels() + _atlas->stride() * oldHeight;
        for (size_t i = 0; i < static_cast<size_t>(kAtlasWidth) * (newHeight - oldHeight); ++i)
            px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
    }
    x = _penX;
    y = _penY;
    _penX += w + 1;
    _rowHeight = std::max(_rowHeight, h);
    return true;
}

// Every outcome is stored, blanks and failures included, so a character that cannot be drawn is
// not tried again until the map is cleared. A character the face lacks has index 0 and is drawn
// with the face's own missing glyph.
const Glyph& Font::GetGlyph(char32_t cp) {
    if (auto it = _glyphs.find(cp); it != _glyphs.end()) return it->second;
    Glyph g;
    g.codePoint = cp;
    g.present = HasGlyph(cp);
    if (!_impl->face || !_impl->LoadGlyph(_impl->Index(cp))) return _glyphs.emplace(cp, g).first->second;
    FT_GlyphSlot slot = _impl->face->glyph;
    g.advance = static_cast<float>(Ceil26(slot->metrics.horiAdvance));
    if (cp == ' ' || cp == '\t') return _glyphs.emplace(cp, g).first->second;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return _glyphs.emplace(cp, g).first->second;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return _glyphs.emplace(cp, g).first->second;
    const int bw = static_cast<int>(bitmap.width), bh = static_cast<int>(bitmap.rows);
    auto coverage = [&](int x, int y) -> uint8_t {
        // `pitch` is bytes per row and may be negative, so the offset is computed signed. In mono
        // bitmaps the leftmost pixel is the highest bit: x 10 reads byte 1 with mask 0x20.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        if (mono) return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        return row[x];
    };
    // Crop the bitmap to its inked pixels.
    int x0 = bw, y0 = bh, x1 = -1, y1 = -1;
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            if (coverage(x, y) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    // The bounds start inside out, so a bitmap without ink leaves `x1` at -1 and is stored as a
    // blank.
    if (x1 < x0 || y1 < y0) return _glyphs.emplace(cp, g).first->second;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int ax = 0, ay = 0;
    if (!PlaceInAtlas(w, h, ax, ay)) {
        // Full: start a fresh atlas (glyphs drawn this frame may show stale pixels once).
        Log::Warning("font: glyph atlas full, rebuilding " + _atlas->name);
        // Earlier glyphs' rectangles no longer match the atlas, so they are forgotten and
        // rasterised again on request. This also ends every reference returned before. The texture
        // object and its grown height stay.
        _glyphs.clear();
        _penX = _penY = 1;
        _rowHeight = 0;
        _atlas->Fill(Color(1, 1, 1, 0));
        PlaceInAtlas(w, h, ax, ay);
    }
    std::vector<uint8_t> ink(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ink[static_cast<size_t>(y) * w + x] = coverage(x0 + x, y0 + y);
    _atlas->WriteAlpha(ax, ay, w, h, ink.data());
    g.uv = {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(w), static_cast<float>(h)};
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    // Bearings of the inked part: from the pen to its left edge, from the baseline to its top.
    g.minX = static_cast<float>(slot->bitmap_left + x0);
    // Cropping rows off the top lowers the edge: a bitmap top of 14 with 2 empty rows gives 12.
    g.maxY = static_cast<float>(slot->bitmap_top - y0);
    return _glyphs.emplace(cp, g).first->second;
}

// Not const, because measuring rasterises characters not seen before. With advances 10 and 8 and a
// kerning of -1 between them, the width is 17.
float Font::MeasureLine(std::string_view utf8) {
    float width = 0;
    char32_t prev = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = Utf8::Next(utf8, pos);
        width += Kerning(prev, cp) + GetGlyph(cp).advance;
        prev = cp;
    }
    return width;
}

}  // namespace ob
