/*
 * Saves 8-bit RGBA pixels as PNG and loads PNG files back into the same layout through libpng.
 * Rows are packed without padding, top row first. The file handle closes itself on return, while
 * the libpng structs are destroyed by hand on each path that created them.
 */
#include "Png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace ob::assetgen {
namespace {
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
}  // namespace

bool WritePng(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& rgba) {
    FilePtr f(std::fopen(file.string().c_str(), "wb"));
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Later libpng errors jump back to this test with a nonzero value, so this branch is the
    // cleanup for the calls below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, f.get());
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // rgba must hold w * h * 4 bytes. Row 3 of a 10-pixel-wide image starts at byte 120.
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * w * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here reports a failed final write, since the deleter ignores the result of fclose.
    return std::fflush(f.get()) == 0;
}

bool ReadPng(const std::filesystem::path& file, int& w, int& h, std::vector<uint8_t>& rgba, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    FilePtr f(std::fopen(file.string().c_str(), "rb"));
    if (!f) return fail("cannot open");
    unsigned char sig[8];
    if (std::fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8)) return fail("not a PNG");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return fail("libpng");
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return fail("corrupt PNG");
    }
    png_init_io(png, f.get());
    // The signature check has consumed 8 bytes, and libpng must know not to expect them again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    // These conversions bring palette, grey, 16-bit and alpha-less images to four 8-bit channels,
    // with 0xff for absent alpha. They must be set before png_read_update_info.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    w = static_cast<int>(png_get_image_width(png, info));
    h = static_cast<int>(png_get_image_height(png, info));
    // Sized before the row pointers are taken, because a later resize could leave them dangling.
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace ob::assetgen
