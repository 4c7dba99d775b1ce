// Pictures opened from files: decoded on first use or ahead of it (on workers or in per-frame
// slices), freed once another copy holds them and decoded again when asked for; the pixels a
// renderer sees are always the file's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "RenderFixture.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/TextureDecoder.h"

namespace ob::test {
namespace {

// A picture with colour and partial alpha everywhere, so premultiplying changes every texel.
TexturePtr Pattern(int w, int h, int seed) {
    TexturePtr t = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = t->PixelAt(x, y);
            p[0] = static_cast<uint8_t>(x * 7 + seed);
            p[1] = static_cast<uint8_t>(y * 5 + seed * 3);
            p[2] = static_cast<uint8_t>((x ^ y) + seed);
            p[3] = static_cast<uint8_t>((x + y) % 4 == 0 ? 0 : 40 + (x * y + seed) % 216);
        }
    return t;
}

// Reads through the const side, as renderers do (the writing side would cut a file's link).
bool SameBytes(const Texture& a, const Texture& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.pixels(), b.pixels(), a.stride() * a.height()) == 0;
}

TexturePtr CopyOf(const Texture& t) {
    TexturePtr c = Texture::Create(t.width(), t.height());
    std::memcpy(c->pixels(), t.pixels(), t.stride() * t.height());
    return c;
}

class TextureFiles : public ::testing::Test {
protected:
    void TearDown() override {
        TextureDecoder::SetPrefetchEnabled(false);
        TextureDecoder::SetDrawnFormAhead(false);
        TextureDecoder::SetThreaded(true);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path Write(const std::string& name, const TexturePtr& t) {
        const auto file = dir / name;
        std::string error;
        EXPECT_TRUE(t->SavePng(file, &error)) << error;
        return file;
    }
    std::filesystem::path dir = MakeTempDir("ob-texture-files");
};

TEST_F(TextureFiles, OpenedPictureDecodesOnFirstReadAndAgainAfterItsPixelsAreFreed) {
    const TexturePtr sourcePtr = Pattern(37, 23, 1);
    const Texture& source = *sourcePtr;
    const auto file = Write("p.png", sourcePtr);
    std::string error;
    TexturePtr t = Texture::OpenPng(file, &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->name, "p");
    EXPECT_EQ(t->width(), 37);
    EXPECT_EQ(t->height(), 23);
    EXPECT_FALSE(t->pixelsResident());
    EXPECT_TRUE(t->NeedsDecode());

    const uint64_t revision = t->revision();
    EXPECT_TRUE(SameBytes(*t, source));
    EXPECT_TRUE(t->pixelsResident());
    EXPECT_TRUE(t->ReleasePixels());
    EXPECT_FALSE(t->pixelsResident());
    EXPECT_EQ(t->GetPixel(5, 3), source.GetPixel(5, 3));
    EXPECT_TRUE(SameBytes(*t, source));
    EXPECT_EQ(t->revision(), revision) << "freeing and decoding again is no change of the picture";

    // Written to: the file no longer describes it, so its pixels stay.
    t->SetPixel(0, 0, Color::Red());
    EXPECT_FALSE(t->ReleasePixels());
    EXPECT_TRUE(t->sourceFile().empty());
    EXPECT_EQ(t->GetPixel(0, 0), Color::Red());
    EXPECT_EQ(t->GetPixel(6, 2), source.GetPixel(6, 2));

    // Pictures made by code have nothing to decode from.
    EXPECT_FALSE(Texture::Create(4, 4, Color::Green())->ReleasePixels());
}

TEST_F(TextureFiles, BadFilesFailAtOpenOrReadAsClear) {
    std::string error;
    EXPECT_FALSE(Texture::OpenPng(dir / "missing.png", &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    { std::ofstream(dir / "text.png") << "not a picture at all, only some text"; }
    EXPECT_FALSE(Texture::OpenPng(dir / "text.png", &error));

    // A sound header over a cut body: opens (the size is known), reads as clear, once.
    std::string bytes;
    ASSERT_TRUE(Pattern(16, 16, 2)->EncodePng(bytes));
    { std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2); }
    TexturePtr cut = Texture::OpenPng(dir / "cut.png", &error);
    ASSERT_TRUE(cut) << error;
    EXPECT_FALSE(Texture::LoadPng(dir / "cut.png", &error)) << "the eager load still refuses it";
    EXPECT_EQ(cut->GetPixel(3, 3), Color::Clear());
    EXPECT_FALSE(cut->ReleasePixels());
}

// One scene drawn from pictures made in memory and from the same pictures opened from files:
// decoded on first use, decoded ahead by a worker, and turned by the worker into the drawn
// form (premultiplied, for a window drawing on the CPU). The frames are the same to the byte,
// and afterwards the opened quad and mask pictures hold only the renderer's premultiplied copy.
TEST_F(TextureFiles, SoftwareFrameFromOpenedPicturesIsTheSameAndKeepsOneCopy) {
    const TexturePtr body = Pattern(64, 64, 3), mask = Pattern(64, 64, 9);
    const auto bodyFile = Write("body.png", body), maskFile = Write("mask.png", mask);
    auto draw = [](TexturePtr bodyTex, TexturePtr maskTex) {
        RenderWorld w(120, 100);
        w.AddCamera(0.5f, {0, 0}, Color::FromBytes(20, 30, 60));
        w.AddSprite("Plain", Sprite::FromTexture(bodyTex), {-0.25f, 0, 0});
        SpriteRenderer* inside = w.AddSprite("Inside", Sprite::FromTexture(bodyTex), {0.3f, 0, 0}, 1);
        inside->maskInteraction = MaskInteraction::VisibleInsideMask;
        inside->gameObject()->transform().localEulerAngles = {0, 0, 20};
        GameObject* m = GameObject::Create("Mask");
        m->transform().localPosition = {0.3f, 0, 0};
        m->transform().localScale = {1.3f, 1.3f, 1};
        auto* sm = m->AddComponent<SpriteMask>(Sprite::FromTexture(maskTex));
        sm->isCustomRangeActive = true;
        sm->backSortingOrder = 0;
        sm->frontSortingOrder = 1;
        return CopyOf(w.Frame());
    };
    const TexturePtr fromMemory = draw(CopyOf(*body), CopyOf(*mask));
    enum class Way { OnFirstUse, Ahead, AheadInDrawnForm };
    for (const Way way : {Way::OnFirstUse, Way::Ahead, Way::AheadInDrawnForm}) {
        SCOPED_TRACE(static_cast<int>(way));
        TextureDecoder::SetPrefetchEnabled(way != Way::OnFirstUse);
        TextureDecoder::SetDrawnFormAhead(way == Way::AheadInDrawnForm);
        TexturePtr bodyTex = Texture::OpenPng(bodyFile), maskTex = Texture::OpenPng(maskFile);
        ASSERT_TRUE(bodyTex && maskTex);
        EXPECT_FALSE(bodyTex->PixelsReady());
        TextureDecoder::Prefetch(bodyTex);
        TextureDecoder::Prefetch(maskTex);
        for (int wait = 0; wait < 500 && way != Way::OnFirstUse && !(bodyTex->PixelsReady() && maskTex->PixelsReady());
             ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(bodyTex->PixelsReady(), way != Way::OnFirstUse);
        const TexturePtr fromFiles = draw(bodyTex, maskTex);
        EXPECT_TRUE(SameBytes(*fromMemory, *fromFiles));
        EXPECT_FALSE(bodyTex->pixelsResident());
        EXPECT_FALSE(maskTex->pixelsResident());
        EXPECT_FALSE(bodyTex->NeedsDecode());
        EXPECT_EQ(bodyTex->MemoryBytes(), 64u * 64u * 4u) << "one copy";
        // Asked for the straight pixels again: decoded, the same as the file's.
        EXPECT_TRUE(SameBytes(*bodyTex, *body));
        EXPECT_TRUE(SameBytes(*maskTex, *mask));
    }
}

TEST_F(TextureFiles, NothingIsDecodedAheadUnlessABackendAsks) {
    TexturePtr t = Texture::OpenPng(Write("a.png", Pattern(8, 8, 4)));
    TextureDecoder::SetThreaded(false);
    TextureDecoder::Prefetch(t);
    EXPECT_EQ(TextureDecoder::Pending(), 0u);
    TextureDecoder::Pump();
    EXPECT_FALSE(t->pixelsResident());
}

// The worker path and the path without threads (the browser build's), alike: every announced
// picture ends up with its file's pixels, one read before its turn decodes at once, and one
// dropped before its turn costs nothing.
TEST_F(TextureFiles, PicturesDecodedAheadWithAndWithoutWorkers) {
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "workers" : "slices per frame");
        TextureDecoder::SetThreaded(threaded);
        TextureDecoder::SetPrefetchEnabled(true);
        std::vector<TexturePtr> sources;
        std::vector<TexturePtr> opened;
        for (int i = 0; i < 6; ++i) {
            sources.push_back(Pattern(300 + i, 200, 10 + i));
            opened.push_back(Texture::OpenPng(Write("ahead" + std::to_string(i) + ".png", sources.back())));
            ASSERT_TRUE(opened.back());
        }
        for (const TexturePtr& t : opened) TextureDecoder::Prefetch(t);
        TextureDecoder::Prefetch(opened[0]);  // twice: queued once
        {
            TexturePtr dropped = Texture::OpenPng(Write("dropped.png", Pattern(50, 50, 1)));
            TextureDecoder::Prefetch(dropped);
        }
        // Read before its turn (or while a worker is on it).
        EXPECT_TRUE(SameBytes(*opened[5], *sources[5]));
        if (!threaded) {
            EXPECT_GT(TextureDecoder::Pending(), 0u) << "without workers nothing happens until Pump";
            for (int frame = 0; frame < 20 && TextureDecoder::Pending() > 0; ++frame) TextureDecoder::Pump(0.0);
        }
        std::vector<TexturePtr> decoded;
        for (int wait = 0; wait < 500 && decoded.size() < opened.size(); ++wait) {
            for (TexturePtr& t : TextureDecoder::TakeDecoded(100)) decoded.push_back(std::move(t));
            if (decoded.size() < opened.size()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(decoded.size(), opened.size());
        EXPECT_EQ(TextureDecoder::Pending(), 0u);
        for (size_t i = 0; i < opened.size(); ++i) {
            EXPECT_TRUE(SameBytes(*opened[i], *sources[i])) << i;
            TextureDecoder::Prefetch(opened[i]);  // in memory now: nothing to queue
        }
        EXPECT_EQ(TextureDecoder::Pending(), 0u);
    }
}

// A picture made by code that frames soon will show is handed on with the decoded ones, once,
// and only to a backend that asked for pictures ahead.
TEST_F(TextureFiles, CodeMadeTexturesAnnouncedAreHandedOnOnce) {
    TexturePtr atlas = Pattern(64, 32, 3);
    TextureDecoder::AnnounceReady(atlas);
    EXPECT_TRUE(TextureDecoder::TakeDecoded(10).empty()) << "no backend asked";

    TextureDecoder::SetPrefetchEnabled(true);
    TextureDecoder::AnnounceReady(atlas);
    TextureDecoder::AnnounceReady(atlas);
    {
        TexturePtr gone = Pattern(8, 8, 1);
        TextureDecoder::AnnounceReady(gone);
    }
    const std::vector<TexturePtr> ready = TextureDecoder::TakeDecoded(10);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0], atlas);
    EXPECT_TRUE(TextureDecoder::TakeDecoded(10).empty());
    EXPECT_EQ(TextureDecoder::Pending(), 0u) << "nothing to decode";
}

// White with coverage as alpha, as a glyph atlas is.
TexturePtr Inked(int w, int h) {
    TexturePtr t = Texture::Create(w, h, Color(1, 1, 1, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->PixelAt(x, y)[3] = static_cast<uint8_t>((x * 31 + y * 17) % 256);
    return t;
}

bool DrawnFormIs(const Texture& t, const Texture& straight) {
    std::vector<uint32_t> expected;
    const size_t count = static_cast<size_t>(straight.width()) * straight.height();
    Texture::Premultiply(straight.pixels(), count, expected);
    return std::memcmp(t.PremultipliedPixels(), expected.data(), count * 4) == 0;
}

TEST(CodeMadePictures, OneColourPictureKeepsOnlyItsDrawnFormThroughWritesAndReads) {
    const int w = 37, h = 23;
    TexturePtr atlas = Inked(w, h);
    TexturePtr twin = Inked(w, h);  // never drawn: every write lands in its straight pixels
    ASSERT_TRUE(DrawnFormIs(*atlas, *twin));
    EXPECT_FALSE(atlas->pixelsResident());
    EXPECT_EQ(atlas->MemoryBytes(), static_cast<size_t>(w) * h * 4) << "one copy held";

    // New glyphs while drawn: written into the drawn form, as the twin's straight pixels.
    std::vector<uint8_t> ink(5 * 4);
    for (size_t i = 0; i < ink.size(); ++i) ink[i] = static_cast<uint8_t>(i * 13 + 1);
    const uint64_t before = atlas->revision();
    atlas->WriteAlpha(30, 17, 5, 4, ink.data());
    twin->WriteAlpha(30, 17, 5, 4, ink.data());
    EXPECT_GT(atlas->revision(), before) << "backends re-upload";
    EXPECT_TRUE(DrawnFormIs(*atlas, *twin));
    EXPECT_FALSE(atlas->pixelsResident());

    // Read back (a screenshot, an upload): the same straight pixels, and both kept from then on.
    EXPECT_TRUE(SameBytes(*atlas, *twin));
    EXPECT_TRUE(atlas->pixelsResident());
    EXPECT_TRUE(DrawnFormIs(*atlas, *twin));
    EXPECT_TRUE(atlas->pixelsResident());

    // A write through the straight pixels (the atlas growing) lets the drawn form alone again.
    atlas->Resize(w, h * 2);
    twin->Resize(w, h * 2);
    atlas->Fill(Color(1, 1, 1, 0));
    twin->Fill(Color(1, 1, 1, 0));
    atlas->WriteAlpha(0, h, 5, 4, ink.data());
    twin->WriteAlpha(0, h, 5, 4, ink.data());
    EXPECT_TRUE(DrawnFormIs(*atlas, *twin));
    EXPECT_FALSE(atlas->pixelsResident());
    atlas->WriteAlpha(1, h + 1, 5, 4, ink.data());
    twin->WriteAlpha(1, h + 1, 5, 4, ink.data());
    EXPECT_TRUE(SameBytes(*atlas, *twin));
}

TEST(CodeMadePictures, ColouredPicturesAndRenderTargetsKeepTheirStraightPixels) {
    TexturePtr coloured = Pattern(19, 11, 3);
    TexturePtr reference = CopyOf(*coloured);
    ASSERT_TRUE(DrawnFormIs(*coloured, *reference));
    EXPECT_TRUE(coloured->pixelsResident()) << "colour cannot be rebuilt from the drawn form";
    EXPECT_TRUE(SameBytes(*coloured, *reference));

    TexturePtr target = Inked(16, 16);
    target->isRenderTarget = true;
    TexturePtr same = Inked(16, 16);
    ASSERT_TRUE(DrawnFormIs(*target, *same));
    EXPECT_TRUE(target->pixelsResident()) << "the renderer writes it every frame";
}

}  // namespace
}  // namespace ob::test
