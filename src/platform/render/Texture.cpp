/*
 * Keeps a picture as straight RGBA bytes, as a premultiplied copy for drawing, or both, and turns
 * one into the other when asked. A file's picture starts with neither: reads pass through
 * EnsurePixels, which decodes the file or takes a queued job's result, while non-const access
 * passes through Detach, which also drops the link to the file. Derived data (premultiplied
 * pixels, clear blocks, halves, the last inked box) carries the revision it was made for and is
 * stale once `_revision` moves on. `_resident` tells whether the straight bytes are there, and
 * `_decodeMutex` guards the switch between forms.
 */
#include "platform/render/Texture.h"

#include <png.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <fstream>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/Log.h"
#include "platform/render/TextureDecoder.h"

namespace ob {

namespace {

// Adding a half before the cast rounds to nearest instead of down: 0.5 gives 127.5 + 0.5 = 128,
// and 1.0 gives 255.5, cut to 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

}  // namespace

// Resize already leaves every byte zero, so a clear fill needs no second pass.
Texture::Texture(int width, int height, Color fill) {
    Resize(width, height);
    if (!(fill == Color::Clear())) Fill(fill);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    return std::make_shared<Texture>(width, height, fill);
}

namespace {

// Pictures are decoded, freed and decoded again all through a run. glibc raises its mmap
// threshold after the first large free, and from then on serves such buffers from the heap,
// whose holes it seldom gives back: a long run's memory then only grows. A fixed threshold keeps
// every pixel buffer in its own mapping, returned whole when freed.
void KeepLargeBuffersMapped() {
#if defined(__GLIBC__)
    // The static runs mallopt once per process, on the first OpenPng. Setting the threshold by
    // hand also turns off glibc's own adjusting of it. At 262144 bytes, the straight pixels of a
    // 256 x 256 picture (256 * 256 * 4) are just large enough for a mapping of their own.
    static const bool once = [] { return mallopt(M_MMAP_THRESHOLD, 256 * 1024) == 1; }();
    (void)once;
#endif
}

}  // namespace

std::shared_ptr<Texture> Texture::OpenPng(const std::filesystem::path& file, std::string* error) {
    KeepLargeBuffersMapped();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return nullptr;
    }
    // Signature, then the IHDR chunk: length, type, width and height (big-endian).
    unsigned char head[24] = {};
    // A file shorter than 24 bytes shows up as a smaller gcount below, and is refused like a wrong
    // signature.
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != static_cast<std::streamsize>(sizeof head) || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        if (error) *error = file.string() + ": not a PNG";
        return nullptr;
    }
    // The casts come before the shifts because a byte of 0x80 or more shifted left by 24 would not
    // fit a signed int. Bytes 00 00 01 00 give 256.
    auto be32 = [&](int at) {
        return (static_cast<uint32_t>(head[at]) << 24) | (static_cast<uint32_t>(head[at + 1]) << 16) |
               (static_cast<uint32_t>(head[at + 2]) << 8) | head[at + 3];
    };
    // Offsets: 8 signature bytes, 4 of chunk length and 4 of type put the width at 16 and the
    // height at 20. The limit below also keeps both within int, and the straight pixels at 1 GiB
    // or less (16384 * 16384 * 4).
    const uint32_t w = be32(16), h = be32(20);
    // Refuse absurd sizes before anything is allocated (a corrupt header must not exhaust memory).
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        if (error) *error = file.string() + ": picture size out of range";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>();
    tex->_width = static_cast<int>(w);
    tex->_height = static_cast<int>(h);
    tex->_file = file;
    // A new texture counts as resident, so this has to be cleared: it is what sends the first read
    // to EnsurePixelsSlow while `_pixels` is still empty.
    tex->_resident.store(false, std::memory_order_release);
    tex->name = file.stem().string();
    return tex;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, std::string* error) {
    auto tex = OpenPng(file, error);
    if (!tex) return nullptr;
    std::string why;
    // The decoder is handed the size read from the header. On failure the half-made texture is
    // dropped and the caller gets only the message. On success `_file` stays set, so ReleasePixels
    // can still free these pixels later.
    if (!TextureDecoder::DecodeFile(file, tex->_width, tex->_height, tex->_pixels, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    tex->_resident.store(true, std::memory_order_release);
    return tex;
}

// Decodes through libpng's simplified API: begin reads the header, the format chosen after it asks
// for 8-bit RGBA whatever the file stores, and finish writes the rows. The result has no source
// file, so ReleasePixels refuses it and its pixels stay until it is changed or destroyed.
std::shared_ptr<Texture> Texture::DecodePng(const void* data, size_t size, std::string* error) {
    png_image image;
    // libpng requires the struct zeroed and the version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        if (error) *error = image.message[0] ? image.message : "not a PNG";
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    // Refuse absurd sizes before allocating (a corrupt header must not exhaust memory).
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        // Finishing the read would release libpng's state; leaving before that has to do it by
        // hand.
        png_image_free(&image);
        if (error) *error = "picture size out of range";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 means tightly packed rows, which is how `_pixels` is laid out.
    if (!png_image_finish_read(&image, nullptr, tex->pixels(), 0, nullptr)) {
        if (error) *error = image.message[0] ? image.message : "corrupt PNG";
        png_image_free(&image);
        return nullptr;
    }
    return tex;
}

// Runs libpng's writer twice: with no buffer it only reports the size needed, then it writes into
// a string of that size. An empty picture is refused first, as a PNG cannot have a zero side.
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
    // The second call sets `size` to the bytes really written, so the string is cut to that.
    out.resize(size);
    return true;
}

bool Texture::SavePng(const std::filesystem::path& file, std::string* error) const {
    std::string bytes;
    // Encoding comes before the file is opened, so a picture that cannot be encoded leaves an
    // existing file as it was.
    if (!EncodePng(bytes, error)) return false;
    std::ofstream outFile(file, std::ios::binary | std::ios::trunc);
    outFile.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the one check after it catches a failed open, a
    // failed write and a disk that fills up at the end.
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

// Leaves the revision alone: after a run of calls the caller calls MarkDirty once, or the
// premultiplied copy and the backends keep the old picture. The non-const PixelAt cuts the texture
// from its file.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = PixelAt(x, y);
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture::Fill(Color c) {
    // Must come first: the loop runs over `_pixels.size()`, which is 0 while the straight bytes
    // are not in memory.
    Detach();
    const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], px, 4);
    MarkDirty();
}

namespace {

// One straight RGBA pixel's bytes at `p` as premultiplied bytes (in memory order R, G, B, A).
uint32_t PremultipliedOf(const uint8_t* p) {
    const uint32_t a = p[3];
    // Adding 127 rounds the division to nearest: c = 200, a = 128 gives 25727 / 255 = 100. Alpha
    // 255 returns c unchanged and alpha 0 gives 0, so a clear pixel becomes four zero bytes and
    // its colour is lost.
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    const uint8_t bytes[4] = {static_cast<uint8_t>(mul(p[0])), static_cast<uint8_t>(mul(p[1])),
                              static_cast<uint8_t>(mul(p[2])), static_cast<uint8_t>(a)};
    uint32_t out;
    // Copying bytes instead of shifting keeps the order R, G, B, A in memory on any byte order.
    std::memcpy(&out, bytes, 4);
    return out;
}

}  // namespace

void Texture::Premultiply(const uint8_t* straight, size_t count, std::vector<uint32_t>& out) {
    out.resize(count);
    for (size_t i = 0; i < count; ++i) out[i] = PremultipliedOf(straight + i * 4);
}

void Texture::PremultiplyInPlace(uint32_t* pixels, size_t count) {
    // Works in place because a pixel's four bytes are all read before its word is stored, and no
    // pixel depends on another.
    for (size_t i = 0; i < count; ++i) pixels[i] = PremultipliedOf(reinterpret_cast<const uint8_t*>(pixels + i));
}

// Compares only the three colour bytes, so alpha may vary freely. A picture without pixels has no
// colour and gives false.
bool Texture::OneColour(const std::vector<uint8_t>& straight, uint32_t& rgb) {
    if (straight.size() < 4) return false;
    for (size_t i = 4; i < straight.size(); i += 4)
        if (std::memcmp(&straight[i], &straight[0], 3) != 0) return false;
    // Only three bytes are copied, so the fourth is zeroed first. WriteAlpha and EnsurePixelsSlow
    // read the colour back with the same three-byte copy.
    rgb = 0;
    std::memcpy(&rgb, &straight[0], 3);
    return true;
}

void Texture::WriteAlpha(int x, int y, int w, int h, const uint8_t* alpha) {
    // The caller keeps the rectangle inside the picture; nothing is clipped here, and with asserts
    // compiled out nothing checks it.
    assert(x >= 0 && y >= 0 && x + w <= _width && y + h <= _height);
    if (!_drawnOnly) {
        for (int row = 0; row < h; ++row) {
            uint8_t* dst = PixelAt(x, y + row);
            for (int col = 0; col < w; ++col) dst[col * 4 + 3] = alpha[static_cast<size_t>(row) * w + col];
        }
        MarkDirty();
        return;
    }
    // Only the drawn form is held: written in place, as premultiplying the written straight
    // pixels would make it.
    uint8_t px[4];
    // The colour comes from `_ink`, since a texel whose alpha was 0 no longer holds it. White ink
    // with alpha 128 becomes 128 in all four bytes.
    std::memcpy(px, &_ink, 3);
    for (int row = 0; row < h; ++row) {
        uint32_t* dst = _premultiplied.data() + static_cast<size_t>(y + row) * _width + x;
        for (int col = 0; col < w; ++col) {
            px[3] = alpha[static_cast<size_t>(row) * w + col];
            dst[col] = PremultipliedOf(px);
        }
    }
    MarkDirty();
    // MarkDirty has just made every derived copy stale, but this one already holds the new texels,
    // so it is stamped current. Clear blocks and halves stay stale and are rebuilt when next asked
    // for.
    _premultipliedRevision = _revision;
}

// Never waits for the worker. If the job is unfinished, failed or made only straight pixels,
// `_pending` stays in place for EnsurePixelsSlow to deal with. `_resident` stays false after a
// take, as the straight bytes are still not in memory.
void Texture::TakeDrawnForm() const {
    if (_resident.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(_decodeMutex);
    if (!_pending) return;
    const size_t count = static_cast<size_t>(_width) * _height;
    std::lock_guard<std::mutex> jobLock(_pending->mutex);
    PngDecodeJob& job = *_pending;
    if (job.state != PngDecodeJob::State::Done || !job.ok || job.premultiplied.size() != count) return;
    _premultiplied = std::move(job.premultiplied);
    _premultipliedRevision = _revision;
    // The worker found these from the same pixels, so they are stamped together with the drawn
    // form and ClearBlocks need not scan the picture.
    _clearBlocks = std::move(job.clearBlocks);
    _opaque = job.opaque;
    _clearBlocksRevision = _revision;
    _pending.reset();
}

const uint32_t* Texture::PremultipliedPixels() const {
    const size_t count = static_cast<size_t>(_width) * _height;
    // Held alone, the drawn form is the picture: every write since went to it (WriteAlpha) or
    // brought the straight pixels back first.
    if (_drawnOnly && _premultipliedRevision != _revision) _premultipliedRevision = _revision;
    // Tried in order of cost: the copy already held, then a worker's finished one, and only then,
    // after the second check, a conversion here that may have to decode the file.
    if (_premultipliedRevision != _revision || _premultiplied.size() != count) TakeDrawnForm();
    if (_premultipliedRevision != _revision || _premultiplied.size() != count) {
        EnsurePixels();
        Premultiply(_pixels.data(), count, _premultiplied);
        _premultipliedRevision = _revision;
        // A picture from a file is drawn from this copy alone; the file gives the other back.
        // So is one made by code in a single colour (a glyph atlas: white, coverage as alpha),
        // whose straight pixels are that colour with the drawn alpha.
        if (!_keepStraight && (!_file.empty() || (!isRenderTarget && OneColour(_pixels, _ink)))) {
            std::lock_guard<std::mutex> lock(_decodeMutex);
            // With a file the straight pixels can be decoded again, so the flag is set only for a
            // picture without one; EnsurePixelsSlow then rebuilds them from `_ink` and the drawn
            // alpha.
            _drawnOnly = _file.empty();
            // Swapping with an empty vector gives the memory back; clear() would keep the
            // capacity.
            std::vector<uint8_t>().swap(_pixels);
            _resident.store(false, std::memory_order_release);
        }
    }
    return _premultiplied.data();
}

// Alpha is the same byte in both forms, at offset 3 of every 4, so a current drawn copy saves
// decoding the file just to find clear blocks.
const uint8_t* Texture::AlphaBytes() const {
    const size_t count = static_cast<size_t>(_width) * _height;
    if (!pixelsResident() && (_drawnOnly || _premultipliedRevision == _revision) && _premultiplied.size() == count)
        return reinterpret_cast<const uint8_t*>(_premultiplied.data()) + 3;
    return pixels() + 3;
}

void Texture::FindClearBlocks(const uint8_t* alpha, int width, int height, std::vector<uint8_t>& out, bool& opaque) {
    constexpr int B = kClearBlock;
    // Rounds up so that a partial block at the edge counts: a width of 20 gives 27 / 8 = 3 blocks.
    const int bw = (width + B - 1) / B, bh = (height + B - 1) / B;
    // Opaque texels marked per block, each texel also on the blocks whose +1 ring it is in.
    std::vector<uint8_t> inked(static_cast<size_t>(bw) * bh, 0);
    opaque = width > 0 && height > 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = alpha + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            if (row[x * 4] != 255) opaque = false;
            if (row[x * 4] == 0) continue;
            const int bx = x / B, by = y / B;
            inked[static_cast<size_t>(by) * bw + bx] = 1;
            // A bilinear fetch also reads the texel to the right and the one below, so ink in a
            // block's first column or row reaches the block before it. Texel (16, 8) lies in block
            // (2, 1) and marks (1, 1), (2, 0) and, by the corner, (1, 0) as well.
            const bool left = x % B == 0 && bx > 0, up = y % B == 0 && by > 0;
            if (left) inked[static_cast<size_t>(by) * bw + bx - 1] = 1;
            if (up) inked[static_cast<size_t>(by - 1) * bw + bx] = 1;
            if (left && up) inked[static_cast<size_t>(by - 1) * bw + bx - 1] = 1;
        }
    }
    out.resize(inked.size());
    for (size_t i = 0; i < inked.size(); ++i) out[i] = inked[i] ? 0 : 1;
}

const uint8_t* Texture::ClearBlocks() const {
    constexpr int B = kClearBlock;
    const size_t blocks = static_cast<size_t>((_width + B - 1) / B) * ((_height + B - 1) / B);
    // As in PremultipliedPixels, a worker's finished result is tried before the picture is scanned
    // here. `_opaque` is set along with the blocks, which is why Opaque() calls this first.
    if (_clearBlocksRevision != _revision || _clearBlocks.size() != blocks) TakeDrawnForm();
    if (_clearBlocksRevision != _revision || _clearBlocks.size() != blocks) {
        FindClearBlocks(AlphaBytes(), _width, _height, _clearBlocks, _opaque);
        _clearBlocksRevision = _revision;
    }
    return _clearBlocks.data();
}

bool Texture::InkedBox(int x0, int y0, int x1, int y1, Box& box) const {
    constexpr int B = kClearBlock;
    const int bw = (_width + B - 1) / B, bh = (_height + B - 1) / B;
    // Answers only from blocks that are already current; it does not call ClearBlocks, so asking
    // never causes a decode or a scan.
    if (_clearBlocksRevision != _revision || _clearBlocks.size() != static_cast<size_t>(bw) * bh) return false;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, _width);
    y1 = std::min(y1, _height);
    box = {};
    if (x0 >= x1 || y0 >= y1) return true;
    const Box asked{x0, y0, x1, y1};
    // Compared after clipping, so two questions that differ only outside the picture share the
    // answer. The stored revision starts at 0 and `_revision` at 1, so the first question cannot
    // match.
    if (_inkedRevision == _revision && _inkedAsked.x0 == x0 && _inkedAsked.y0 == y0 && _inkedAsked.x1 == x1 &&
        _inkedAsked.y1 == y1) {
        box = _inked;
        return true;
    }
    // A texel that is not clear marks its own block (and maybe neighbours) not clear: the blocks
    // not clear cover every such texel.
    int bx0 = bw, by0 = bh, bx1 = -1, by1 = -1;
    // x1 and y1 are exclusive, so the last block is that of texel x1 - 1 or y1 - 1; dividing x1 =
    // 16 itself would take in block 2 needlessly.
    for (int by = y0 / B; by <= (y1 - 1) / B; ++by) {
        const uint8_t* row = _clearBlocks.data() + static_cast<size_t>(by) * bw;
        for (int bx = x0 / B; bx <= (x1 - 1) / B; ++bx) {
            if (row[bx]) continue;
            bx0 = std::min(bx0, bx);
            bx1 = std::max(bx1, bx);
            by0 = std::min(by0, by);
            by1 = std::max(by1, by);
        }
    }
    // bx1 is still -1 when no block had ink, and the box stays empty. Otherwise block edges are
    // cut to the question: x from 3 to 20 with ink only in block 1 gives 8 to 16.
    if (bx1 >= 0)
        box = {std::max(x0, bx0 * B), std::max(y0, by0 * B), std::min(x1, (bx1 + 1) * B), std::min(y1, (by1 + 1) * B)};
    _inkedAsked = asked;
    _inked = box;
    _inkedRevision = _revision;
    return true;
}

// One half-size picture for each combination of phaseX and phaseY, indexed phaseY * 2 + phaseX.
// Revision 0 means not made yet, as textures start at 1.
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
    // Held while the copy is built, so a second thread asking for the same texture waits and then
    // finds it made.
    std::lock_guard<std::mutex> lock(h.mutex);
    const int k = (phaseY & 1) * 2 + (phaseX & 1);
    const int px = phaseX & 1, py = phaseY & 1;
    // Only whole 2 x 2 groups count, so a leftover column or row is dropped: a width of 8 gives 4
    // texels at phase 0 and 3 at phase 1, and r0[2 * x + 1] stays inside the row.
    const int hw = std::max(0, (_width - px) / 2), hh = std::max(0, (_height - py) / 2);
    std::vector<uint32_t>& out = h.phase[k];
    if (h.revision[k] != _revision || out.size() != static_cast<size_t>(hw) * hh) {
        const uint32_t* src = PremultipliedPixels();
        out.resize(static_cast<size_t>(hw) * hh);
        // Averages two channels at a time, each in a 16-bit lane. Four bytes add up to at most
        // 1020, so no lane spills into the next, and the mask after the shift removes the bits
        // that slid down from the upper lane. Values 10, 20, 30 and 41 give 101 >> 2 = 25.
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

void Texture::EnsurePixels() const {
    // The acquire pairs with the release store made after `_pixels` is filled, so a thread that
    // sees true here also sees the bytes, without taking the lock.
    if (!_resident.load(std::memory_order_acquire)) EnsurePixelsSlow();
}

void Texture::EnsurePixelsSlow() const {
    std::lock_guard<std::mutex> lock(_decodeMutex);
    // Another thread may have finished the work while this one waited for the lock.
    if (_resident.load(std::memory_order_relaxed)) return;
    if (_drawnOnly) {
        // Made by code in one colour: that colour with the drawn form's alpha. Asked for while
        // drawn, so both are kept from then on (a write lets the drawn form alone again).
        const size_t count = static_cast<size_t>(_width) * _height;
        _pixels.resize(count * 4);
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(&_pixels[i * 4], &_ink, 3);
            _pixels[i * 4 + 3] = reinterpret_cast<const uint8_t*>(&_premultiplied[i])[3];
        }
        // The drawn form was the picture until now, even if MarkDirty was called meanwhile, so it
        // is stamped current before `_drawnOnly` goes.
        _premultipliedRevision = _revision;
        _drawnOnly = false;
        _keepStraight = true;
        _resident.store(true, std::memory_order_release);
        return;
    }
    std::vector<uint8_t> decoded;
    std::string error;
    bool ok = false;
    bool fromFile = true;
    // Moving the job out empties `_pending`, so its result is used once. Without a job `fromFile`
    // stays true and the file is decoded here; a job that failed leaves it false, so the same file
    // is not decoded a second time.
    if (std::shared_ptr<PngDecodeJob> job = std::move(_pending)) {
        job->RunOrWait();
        std::lock_guard<std::mutex> jobLock(job->mutex);
        ok = job->ok;
        decoded = std::move(job->pixels);
        error = job->error;
        // The worker made the drawn form instead: kept, and the straight pixels come from the file.
        fromFile = ok && decoded.empty() && !job->premultiplied.empty();
        if (fromFile && _premultipliedRevision != _revision) {
            _premultiplied = std::move(job->premultiplied);
            _premultipliedRevision = _revision;
            _clearBlocks = std::move(job->clearBlocks);
            _opaque = job->opaque;
            _clearBlocksRevision = _revision;
        }
    }
    if (fromFile) ok = TextureDecoder::DecodeFile(_file, _width, _height, decoded, &error);
    if (!ok) {
        // Drawn as nothing rather than not at all; the file is not tried again.
        Log::Error("render: " + error);
        decoded.assign(static_cast<size_t>(_width) * _height * 4, 0);
        // With no file name, ReleasePixels refuses this texture and NeedsDecode answers false, so
        // the blank pixels stay.
        _file.clear();
    }
    // Asked for again after the premultiplied copy replaced them: both are needed, keep both.
    if (!_premultiplied.empty()) _keepStraight = true;
    _pixels = std::move(decoded);
    // Stored last: readers on the lock-free path use `_pixels` as soon as they see it.
    _resident.store(true, std::memory_order_release);
}

void Texture::Detach() {
    // Has to run before the file name and the job are dropped, since they are what the pixels are
    // made from.
    EnsurePixels();
    std::lock_guard<std::mutex> lock(_decodeMutex);
    _file.clear();
    _pending.reset();
    // Lets a picture in one colour go back to its drawn form alone the next time it is drawn.
    _keepStraight = false;
}

bool Texture::ReleasePixels() const {
    std::lock_guard<std::mutex> lock(_decodeMutex);
    // Without a file the pixels could not be made again.
    if (_file.empty()) return false;
    _pending.reset();
    std::vector<uint8_t>().swap(_pixels);
    std::vector<uint32_t>().swap(_premultiplied);
    // No revision is ever 0, so the freed copy cannot pass for current. `_revision` does not move:
    // a backend's upload stays valid, and so do the clear blocks, which are kept and let InkedBox
    // go on answering.
    _premultipliedRevision = 0;
    _halves.reset();
    _resident.store(false, std::memory_order_release);
    return true;
}

bool Texture::NeedsDecode() const {
    // A picture made by code and held only in its drawn form also ends here: rebuilding its
    // straight pixels needs no decode.
    if (pixelsResident() || _file.empty()) return false;
    std::lock_guard<std::mutex> lock(_decodeMutex);
    // A queued job is not considered, so this stays true until its result is taken; PixelsReady is
    // the one that looks at the job.
    return !(_premultipliedRevision == _revision && _premultiplied.size() == static_cast<size_t>(_width) * _height);
}

bool Texture::PixelsReady() const {
    if (pixelsResident() || _file.empty()) return true;
    std::shared_ptr<PngDecodeJob> job;
    {
        std::lock_guard<std::mutex> lock(_decodeMutex);
        if (_premultipliedRevision == _revision && _premultiplied.size() == static_cast<size_t>(_width) * _height)
            return true;
        // The shared pointer keeps the job alive once the lock is released, so the texture's lock
        // is not held while waiting for the job's.
        job = _pending;
    }
    if (!job) return false;
    std::lock_guard<std::mutex> lock(job->mutex);
    // Only the state counts, not whether the decode succeeded.
    return job->state == PngDecodeJob::State::Done;
}

size_t Texture::MemoryBytes() const {
    std::lock_guard<std::mutex> lock(_decodeMutex);
    // Counts capacity, as that is what is really held. A 1024 x 1024 picture takes 4 MiB in each
    // form, so 8 MiB with both.
    size_t bytes = _pixels.capacity() + _premultiplied.capacity() * sizeof(uint32_t);
    if (_halves) {
        std::lock_guard<std::mutex> halvesLock(_halves->mutex);
        for (const auto& phase : _halves->phase) bytes += phase.capacity() * sizeof(uint32_t);
    }
    if (_pending) {
        std::lock_guard<std::mutex> jobLock(_pending->mutex);
        // Decoded ahead, not yet taken: straight, or in the drawn form a worker made.
        bytes += _pending->pixels.capacity() + _pending->premultiplied.capacity() * sizeof(uint32_t);
    }
    return bytes;
}

bool Texture::SetPendingDecode(std::shared_ptr<PngDecodeJob> job) const {
    std::lock_guard<std::mutex> lock(_decodeMutex);
    // Checked under the lock, so two callers cannot both queue a job. A texture without a file is
    // refused too, having nothing to decode.
    if (_resident.load(std::memory_order_relaxed) || _pending || _file.empty()) return false;
    _pending = std::move(job);
    return true;
}

void Texture::Resize(int width, int height) {
    {
        std::lock_guard<std::mutex> lock(_decodeMutex);
        // The old content is thrown away, so the file is dropped without decoding it as Detach
        // would; a decode left pending has no use either.
        _file.clear();
        _pending.reset();
        _drawnOnly = false;
        _resident.store(true, std::memory_order_release);
    }
    // Negative sizes become 0, so the product below cannot wrap into a huge allocation.
    _width = width > 0 ? width : 0;
    _height = height > 0 ? height : 0;
    _pixels.assign(static_cast<size_t>(_width) * _height * 4, 0);
    MarkDirty();
}

}  // namespace ob
