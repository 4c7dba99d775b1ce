#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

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

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("font: TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    return true;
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
std::optional<std::filesystem::path> SearchFolder(const std::filesystem::path& root,
                                                  const std::string& lowerName) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return std::nullopt;
    std::filesystem::recursive_directory_iterator it(
        root, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it.depth() > 4) {
            it.disable_recursion_pending();
            continue;
        }
        std::string name = it->path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name == lowerName && it->is_regular_file(ec)) return it->path();
    }
    return std::nullopt;
}

}  // namespace

struct Font::Impl {
    TTF_Font* font = nullptr;
    ~Impl() {
        if (font) TTF_CloseFont(font);
    }
};

Font::Font() : _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, int pixelSize, std::string* error) {
    if (pixelSize <= 0 || pixelSize > 1024) {
        if (error) *error = "font size out of range";
        return nullptr;
    }
    if (!EnsureTtf()) {
        if (error) *error = TTF_GetError();
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!f) {
        if (error) *error = file.string() + ": " + TTF_GetError();
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_impl->font = f;
    font->_file = file;
    font->_pixelSize = pixelSize;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(f, 1);
    font->_ascent = static_cast<float>(TTF_FontAscent(f));
    font->_descent = static_cast<float>(-TTF_FontDescent(f));
    font->_lineHeight = static_cast<float>(TTF_FontLineSkip(f));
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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"))
        folders.emplace_back(std::filesystem::path(xdg) / "fonts");
    if (const char* home = std::getenv("HOME")) {
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        folders.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    folders.emplace_back("/usr/share/fonts/truetype/nanum");
    folders.emplace_back("/usr/local/share/fonts");
    folders.emplace_back("/usr/share/fonts");
    folders.emplace_back("/Library/Fonts");
    folders.emplace_back("C:/Windows/Fonts");
    for (const char* name : {"nanumgothic.ttf", "nanumgothic.otf", "nanumbarungothic.ttf"}) {
        for (const auto& folder : folders)
            if (auto found = SearchFolder(folder, name)) return found;
    }
    return std::nullopt;
}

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

void Font::ClearCache() {
    DefaultCache().clear();
}

bool Font::HasGlyph(char32_t cp) const {
    return _impl->font && TTF_GlyphIsProvided32(_impl->font, static_cast<Uint32>(cp)) != 0;
}

float Font::Kerning(char32_t previous, char32_t current) const {
    if (!_impl->font || previous == 0) return 0;
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(_impl->font, static_cast<Uint32>(previous),
                                                             static_cast<Uint32>(current)));
}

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

const Glyph& Font::GetGlyph(char32_t cp) {
    if (auto it = _glyphs.find(cp); it != _glyphs.end()) return it->second;
    Glyph g;
    g.codePoint = cp;
    g.present = HasGlyph(cp);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(_impl->font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0)
        g.advance = static_cast<float>(advance);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* raw = cp == ' ' || cp == '\t'
                           ? nullptr
                           : TTF_RenderGlyph32_Blended(_impl->font, static_cast<Uint32>(cp), white);
    if (raw) {
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (s) {
            SDL_LockSurface(s);
            // Crop the cell to its inked pixels.
            int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
            for (int y = 0; y < s->h; ++y) {
                const auto* row =
                    reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < s->w; ++x) {
                    if ((row[x] >> 24) != 0) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
                }
            }
            if (x1 >= x0 && y1 >= y0) {
                const int w = x1 - x0 + 1, h = y1 - y0 + 1;
                int ax = 0, ay = 0;
                if (!PlaceInAtlas(w, h, ax, ay)) {
                    // Full: start a fresh atlas (glyphs drawn this frame may show stale pixels once).
                    Log::Warning("font: glyph atlas full, rebuilding " + _atlas->name);
                    _glyphs.clear();
                    _penX = _penY = 1;
                    _rowHeight = 0;
                    _atlas->Fill(Color(1, 1, 1, 0));
                    PlaceInAtlas(w, h, ax, ay);
                }
                for (int y = 0; y < h; ++y) {
                    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) +
                                                                      (y0 + y) * s->pitch);
                    uint8_t* dst = _atlas->PixelAt(ax, ay + y);
                    for (int x = 0; x < w; ++x) dst[x * 4 + 3] = static_cast<uint8_t>(row[x0 + x] >> 24);
                }
                _atlas->MarkDirty();
                // The pen sits at -minx when the glyph reaches left of it; the baseline at the ascent.
                const int penInCell = minx < 0 ? -minx : 0;
                g.uv = {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(w),
                        static_cast<float>(h)};
                g.width = static_cast<float>(w);
                g.height = static_cast<float>(h);
                g.minX = static_cast<float>(x0 - penInCell);
                g.maxY = static_cast<float>(TTF_FontAscent(_impl->font) - y0);
            }
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
        }
    }
    return _glyphs.emplace(cp, g).first->second;
}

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
