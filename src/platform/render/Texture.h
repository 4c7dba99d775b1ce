// Texture: an RGBA8 picture in memory (straight alpha, rows from the top), loaded from PNG or
// made by code (font atlases, render targets). Renderers read the pixels; a backend that keeps
// its own copy (an SDL texture) attaches it as the backend handle and re-uploads when
// `revision()` changes. Textures are shared through std::shared_ptr by sprites and draw items.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ob {

// What a backend keeps beside a texture; destroyed with the texture (or replaced).
class ITextureHandle {
public:
    virtual ~ITextureHandle() = default;
};

enum class FilterMode : uint8_t { Point, Bilinear };

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::Clear());
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());
    // nullptr (and `error` filled) when the file is missing or not a readable PNG.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file, std::string* error = nullptr);
    static std::shared_ptr<Texture> DecodePng(const void* data, size_t size, std::string* error = nullptr);
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;
    bool EncodePng(std::string& out, std::string* error = nullptr) const;

    int width() const { return _width; }
    int height() const { return _height; }
    uint8_t* pixels() { return _pixels.data(); }
    const uint8_t* pixels() const { return _pixels.data(); }
    size_t stride() const { return static_cast<size_t>(_width) * 4; }

    // Bytes of one pixel; (x, y) from the top-left corner, no bounds check beyond an assert.
    uint8_t* PixelAt(int x, int y) { return _pixels.data() + (static_cast<size_t>(y) * _width + x) * 4; }
    const uint8_t* PixelAt(int x, int y) const { return _pixels.data() + (static_cast<size_t>(y) * _width + x) * 4; }
    // Colour of a pixel, (x, y) from the top-left; Clear outside the picture.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    // New size; the content is cleared to transparent.
    void Resize(int width, int height);

    // Call after changing pixels so backends re-upload.
    void MarkDirty() { ++_revision; }
    uint64_t revision() const { return _revision; }

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    // A render target: cameras draw into it (its pixels are written by the renderer).
    bool isRenderTarget = false;

    // The pixels with colour multiplied by alpha, one uint32 per pixel in memory order R, G, B, A;
    // rebuilt on first use after a change (for the software renderer).
    const uint32_t* PremultipliedPixels() const;
    // Blocks of kClearBlock x kClearBlock texels, row by row ((width + kClearBlock - 1) /
    // kClearBlock a row): 1 where the block and the texel column and row just after it are all
    // fully transparent, so a bilinear fetch whose top-left texel is in the block adds nothing.
    // Rebuilt on first use after a change, like PremultipliedPixels.
    static constexpr int kClearBlock = 8;
    const uint8_t* ClearBlocks() const;
    // The premultiplied pixels at half size for a picture drawn at exactly half its size: texel
    // (x, y) holds the mean (rounded down) of the 2 x 2 texels from (2x + phaseX, 2y + phaseY),
    // ((width - phaseX) / 2) texels a row. Made on first use for that phase, and safe to ask
    // for from several threads.
    const uint32_t* HalfPixels(int phaseX, int phaseY) const;
    // Every texel fully opaque (found with the clear blocks).
    bool Opaque() const {
        ClearBlocks();
        return _opaque;
    }

    ITextureHandle* backendHandle() const { return _handle.get(); }
    void SetBackendHandle(std::unique_ptr<ITextureHandle> handle) const { _handle = std::move(handle); }

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
    uint64_t _revision = 1;
    mutable std::unique_ptr<ITextureHandle> _handle;
    mutable std::vector<uint32_t> _premultiplied;
    mutable uint64_t _premultipliedRevision = 0;
    mutable std::vector<uint8_t> _clearBlocks;
    mutable uint64_t _clearBlocksRevision = 0;
    mutable bool _opaque = false;
    mutable std::shared_ptr<struct TextureHalves> _halves;  // HalfPixels, made once asked for
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace ob
