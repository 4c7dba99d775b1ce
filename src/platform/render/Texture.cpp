#include "platform/render/Texture.h"

#include <png.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/core/Log.h"

namespace ob {

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

}  // namespace

Texture::Texture(int width, int height, Color fill) {
    Resize(width, height);
    if (!(fill == Color::Clear())) Fill(fill);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    return std::make_shared<Texture>(width, height, fill);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto tex = DecodePng(bytes.data(), bytes.size(), &why);
    if (!tex) {
        if (error) *error = file.string() + ": " + why;
        return nullptr;
    }
    tex->name = file.stem().string();
    return tex;
}

std::shared_ptr<Texture> Texture::DecodePng(const void* data, size_t size, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        if (error) *error = image.message[0] ? image.message : "not a PNG";
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    // Refuse absurd sizes before allocating (a corrupt header must not exhaust memory).
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        if (error) *error = "picture size out of range";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, tex->pixels(), 0, nullptr)) {
        if (error) *error = image.message[0] ? image.message : "corrupt PNG";
        png_image_free(&image);
        return nullptr;
    }
    return tex;
}

bool Texture::EncodePng(std::string& out, std::string* error) const {
    if (_width <= 0 || _height <= 0) {
        if (error) *error = "empty picture";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels(), 0, nullptr)) {
        if (error) *error = image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels(), 0, nullptr)) {
        if (error) *error = image.message;
        return false;
    }
    out.resize(size);
    return true;
}

bool Texture::SavePng(const std::filesystem::path& file, std::string* error) const {
    std::string bytes;
    if (!EncodePng(bytes, error)) return false;
    std::ofstream outFile(file, std::ios::binary | std::ios::trunc);
    outFile.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    outFile.close();
    if (!outFile) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    const uint8_t* p = PixelAt(x, y);
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = PixelAt(x, y);
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture::Fill(Color c) {
    const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], px, 4);
    MarkDirty();
}

const uint32_t* Texture::PremultipliedPixels() const {
    if (_premultipliedRevision != _revision || _premultiplied.size() != _pixels.size() / 4) {
        _premultiplied.resize(_pixels.size() / 4);
        for (size_t i = 0; i < _premultiplied.size(); ++i) {
            const uint8_t* p = &_pixels[i * 4];
            const uint32_t a = p[3];
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            const uint8_t bytes[4] = {static_cast<uint8_t>(mul(p[0])), static_cast<uint8_t>(mul(p[1])),
                                      static_cast<uint8_t>(mul(p[2])), static_cast<uint8_t>(a)};
            std::memcpy(&_premultiplied[i], bytes, 4);
        }
        _premultipliedRevision = _revision;
    }
    return _premultiplied.data();
}

const uint8_t* Texture::ClearBlocks() const {
    constexpr int B = kClearBlock;
    const int bw = (_width + B - 1) / B, bh = (_height + B - 1) / B;
    if (_clearBlocksRevision != _revision || _clearBlocks.size() != static_cast<size_t>(bw) * bh) {
        // Opaque texels marked per block, each texel also on the blocks whose +1 ring it is in.
        std::vector<uint8_t> inked(static_cast<size_t>(bw) * bh, 0);
        bool opaque = !_pixels.empty();
        for (int y = 0; y < _height; ++y) {
            const uint8_t* row = _pixels.data() + static_cast<size_t>(y) * _width * 4;
            for (int x = 0; x < _width; ++x) {
                if (row[x * 4 + 3] != 255) opaque = false;
                if (row[x * 4 + 3] == 0) continue;
                const int bx = x / B, by = y / B;
                inked[static_cast<size_t>(by) * bw + bx] = 1;
                const bool left = x % B == 0 && bx > 0, up = y % B == 0 && by > 0;
                if (left) inked[static_cast<size_t>(by) * bw + bx - 1] = 1;
                if (up) inked[static_cast<size_t>(by - 1) * bw + bx] = 1;
                if (left && up) inked[static_cast<size_t>(by - 1) * bw + bx - 1] = 1;
            }
        }
        _clearBlocks.resize(inked.size());
        for (size_t i = 0; i < inked.size(); ++i) _clearBlocks[i] = inked[i] ? 0 : 1;
        _opaque = opaque;
        _clearBlocksRevision = _revision;
    }
    return _clearBlocks.data();
}

struct TextureHalves {
    std::mutex mutex;
    std::vector<uint32_t> phase[4];
    uint64_t revision[4] = {0, 0, 0, 0};
};

const uint32_t* Texture::HalfPixels(int phaseX, int phaseY) const {
    // The holder is made under one lock for all textures (taken once per drawn item at most).
    static std::mutex making;
    {
        std::lock_guard<std::mutex> lock(making);
        if (!_halves) _halves = std::make_shared<TextureHalves>();
    }
    TextureHalves& h = *_halves;
    std::lock_guard<std::mutex> lock(h.mutex);
    const int k = (phaseY & 1) * 2 + (phaseX & 1);
    const int px = phaseX & 1, py = phaseY & 1;
    const int hw = std::max(0, (_width - px) / 2), hh = std::max(0, (_height - py) / 2);
    std::vector<uint32_t>& out = h.phase[k];
    if (h.revision[k] != _revision || out.size() != static_cast<size_t>(hw) * hh) {
        const uint32_t* src = PremultipliedPixels();
        out.resize(static_cast<size_t>(hw) * hh);
        constexpr uint32_t lanes = 0x00FF00FFu;
        for (int y = 0; y < hh; ++y) {
            const uint32_t* r0 = src + static_cast<size_t>(2 * y + py) * _width + px;
            const uint32_t* r1 = r0 + _width;
            uint32_t* d = out.data() + static_cast<size_t>(y) * hw;
            for (int x = 0; x < hw; ++x) {
                const uint32_t a = r0[2 * x], b = r0[2 * x + 1], c = r1[2 * x], e = r1[2 * x + 1];
                const uint32_t rb = (((a & lanes) + (b & lanes) + (c & lanes) + (e & lanes)) >> 2) & lanes;
                const uint32_t ga =
                    ((((a >> 8) & lanes) + ((b >> 8) & lanes) + ((c >> 8) & lanes) + ((e >> 8) & lanes)) >> 2) & lanes;
                d[x] = rb | (ga << 8);
            }
        }
        h.revision[k] = _revision;
    }
    return out.data();
}

void Texture::Resize(int width, int height) {
    _width = width > 0 ? width : 0;
    _height = height > 0 ? height : 0;
    _pixels.assign(static_cast<size_t>(_width) * _height * 4, 0);
    MarkDirty();
}

}  // namespace ob
