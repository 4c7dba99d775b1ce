// Texture: an RGBA8 picture (straight alpha, rows from the top), opened from a PNG file or made
// by code (font atlases, render targets). Renderers read the pixels; a backend that keeps its own
// copy (an SDL texture) attaches it as the backend handle and re-uploads when `revision()`
// changes. Textures are shared through std::shared_ptr by sprites and draw items.
// A texture opened from a file knows its size from the header and decodes its pixels on first
// use (TextureDecoder may decode them ahead, on a worker); while nothing has written to it, its
// pixels can be freed once a backend holds its own copy and are decoded again if asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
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

struct PngDecodeJob;

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::Clear());
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());
    // Reads only the file's header; the pixels are decoded on first use (a body that turns out
    // corrupt then logs an error and reads as transparent). nullptr (and `error` filled) when the
    // file is missing or its header is not a PNG's. Named after the file's stem.
    static std::shared_ptr<Texture> OpenPng(const std::filesystem::path& file, std::string* error = nullptr);
    // OpenPng and decode now: nullptr (and `error` filled) when the file is not a readable PNG.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file, std::string* error = nullptr);
    static std::shared_ptr<Texture> DecodePng(const void* data, size_t size, std::string* error = nullptr);
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;
    bool EncodePng(std::string& out, std::string* error = nullptr) const;

    int width() const { return _width; }
    int height() const { return _height; }
    // Reading decodes a file's pixels if they are not in memory (or waits for the worker on
    // them). Writing access cuts the texture from its file: its pixels are kept from then on.
    uint8_t* pixels() {
        Detach();
        return _pixels.data();
    }
    const uint8_t* pixels() const {
        EnsurePixels();
        return _pixels.data();
    }
    size_t stride() const { return static_cast<size_t>(_width) * 4; }

    // Bytes of one pixel; (x, y) from the top-left corner, no bounds check beyond an assert.
    uint8_t* PixelAt(int x, int y) { return pixels() + (static_cast<size_t>(y) * _width + x) * 4; }
    const uint8_t* PixelAt(int x, int y) const { return pixels() + (static_cast<size_t>(y) * _width + x) * 4; }
    // Colour of a pixel, (x, y) from the top-left; Clear outside the picture.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    // New size; the content is cleared to transparent.
    void Resize(int width, int height);

    // Sets the alpha of the w x h texels from (x, y) to `alpha` (w bytes a row), keeping colour.
    // A picture held only in its drawn form (see PremultipliedPixels) is written in that form.
    void WriteAlpha(int x, int y, int w, int h, const uint8_t* alpha);

    // Call after changing pixels so backends re-upload.
    void MarkDirty() { ++_revision; }
    uint64_t revision() const { return _revision; }

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    // A render target: cameras draw into it (its pixels are written by the renderer).
    bool isRenderTarget = false;

    // The pixels with colour multiplied by alpha, one uint32 per pixel in memory order R, G, B, A;
    // rebuilt on first use after a change (for the software renderer). A texture read from a file
    // then keeps only this copy (its straight pixels are decoded again if something asks for
    // them, and both are kept from then on); so does one made by code in a single colour with
    // varying alpha (a glyph atlas), its straight pixels rebuilt from this copy if asked for.
    // Alpha bytes are the straight pixels' own.
    const uint32_t* PremultipliedPixels() const;
    // Blocks of kClearBlock x kClearBlock texels, row by row ((width + kClearBlock - 1) /
    // kClearBlock a row): 1 where the block and the texel column and row just after it are all
    // fully transparent, so a bilinear fetch whose top-left texel is in the block adds nothing.
    // Rebuilt on first use after a change, like PremultipliedPixels.
    static constexpr int kClearBlock = 8;
    const uint8_t* ClearBlocks() const;
    // Texels [x0, x1) x [y0, y1) (cut to the picture): the box of its clear-block grid that holds
    // every texel of them that is not fully transparent, from the clear blocks as they are made
    // for the pixels now; made nothing (a GPU backend needs none). False when they are not made
    // (or are for older pixels); else true, with an empty box (x0 >= x1) when all are clear. The
    // last answer is kept, for a picture asked about the same texels frame after frame.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    bool InkedBox(int x0, int y0, int x1, int y1, Box& box) const;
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

    // The premultiplied form of `count` straight RGBA pixels, and the clear blocks (and whether
    // all is opaque) of a width x height picture whose alpha bytes are 4 apart from `alpha`: the
    // work of PremultipliedPixels and ClearBlocks, for a decoder worker to do ahead.
    static void Premultiply(const uint8_t* straight, size_t count, std::vector<uint32_t>& out);
    // The same over straight RGBA pixels held in `pixels`, which then hold the premultiplied ones.
    static void PremultiplyInPlace(uint32_t* pixels, size_t count);
    static void FindClearBlocks(const uint8_t* alpha, int width, int height, std::vector<uint8_t>& out, bool& opaque);

    ITextureHandle* backendHandle() const { return _handle.get(); }
    void SetBackendHandle(std::unique_ptr<ITextureHandle> handle) const { _handle = std::move(handle); }

    // Frees the pixels (and the premultiplied copy) of a texture that can decode them again: one
    // opened from a file and never written since. A backend calls it once it holds its own copy.
    // False, and nothing freed, for any other texture. Main thread, outside any drawing.
    bool ReleasePixels() const;
    // Whether the straight pixels are in memory (false before the first use of an opened file and
    // after ReleasePixels).
    bool pixelsResident() const { return _resident.load(std::memory_order_acquire); }
    // Whether a use would have to decode the file: neither the pixels nor the premultiplied copy
    // are in memory (a backend's own copy aside).
    bool NeedsDecode() const;
    // Whether a use finds its pixels without decoding on the spot: they (or the premultiplied
    // copy) are in memory, or a worker has finished decoding them.
    bool PixelsReady() const;
    // Bytes of the pixels this texture holds in memory now (straight, premultiplied, half size,
    // and those a worker decoded ahead for it).
    size_t MemoryBytes() const;
    // The file the pixels are decoded from; empty once the texture was written to or was made by code.
    const std::filesystem::path& sourceFile() const { return _file; }

    // For TextureDecoder: the decode of this texture's file that it has queued; the first use
    // takes its pixels (or waits for it). False, and nothing kept, when the pixels are in memory
    // or a decode is queued already.
    bool SetPendingDecode(std::shared_ptr<PngDecodeJob> job) const;

private:
    // Straight pixels in memory: decoded from the file (or taken from the worker) if needed.
    void EnsurePixels() const;
    void EnsurePixelsSlow() const;
    // Before a write: the pixels are in memory and stay; the file no longer describes them.
    void Detach();
    // Takes the drawn form a worker made (PngDecodeJob::drawnForm), if it is there.
    void TakeDrawnForm() const;
    // Whether every pixel has the colour of the first (then in `rgb`, bytes R, G, B).
    static bool OneColour(const std::vector<uint8_t>& straight, uint32_t& rgb);
    // Alpha of texel i, from whichever copy is in memory.
    const uint8_t* AlphaBytes() const;

    int _width = 0, _height = 0;
    mutable std::vector<uint8_t> _pixels;
    uint64_t _revision = 1;
    mutable std::unique_ptr<ITextureHandle> _handle;
    mutable std::vector<uint32_t> _premultiplied;
    mutable uint64_t _premultipliedRevision = 0;
    mutable std::vector<uint8_t> _clearBlocks;
    mutable uint64_t _clearBlocksRevision = 0;
    mutable bool _opaque = false;
    // InkedBox's last question and answer.
    mutable Box _inkedAsked, _inked;
    mutable uint64_t _inkedRevision = 0;
    mutable std::shared_ptr<struct TextureHalves> _halves;  // HalfPixels, made once asked for
    mutable std::filesystem::path _file;
    mutable std::atomic<bool> _resident{true};
    // Set once the straight pixels were asked for after the premultiplied copy replaced them.
    mutable bool _keepStraight = false;
    // Made by code in the one colour `_ink` and held only in its drawn form.
    mutable bool _drawnOnly = false;
    mutable uint32_t _ink = 0;
    mutable std::mutex _decodeMutex;
    mutable std::shared_ptr<PngDecodeJob> _pending;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace ob
