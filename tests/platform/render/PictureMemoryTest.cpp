// The pixels a window drawing on the CPU keeps for pictures from files: within a budget, the
// longest unused freed first, never a picture drawn in the last idle seconds nor one made by code.
#include "platform/render/PictureMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/render/TextureDecoder.h"
#include "support/TestDriver.h"

namespace ob::test {
namespace {

class PictureMemoryTest : public ::testing::Test {
protected:
    void TearDown() override {
        TextureDecoder::SetPrefetchEnabled(false);
        TextureDecoder::SetDrawnFormAhead(false);
        TextureDecoder::SetThreaded(true);
        std::filesystem::remove_all(dir);
    }

    // A 100 x 100 picture from a file: 40,000 bytes once drawn.
    TexturePtr Picture(const std::string& name, uint8_t shade) {
        const auto file = dir / (name + ".png");
        EXPECT_TRUE(Texture::Create(100, 100, Color::FromBytes(shade, 40, 200, 180))->SavePng(file));
        TexturePtr t = Texture::OpenPng(file);
        EXPECT_TRUE(t);
        return t;
    }
    // One shown frame at `now` drawing these pictures (each read as the software renderer reads it).
    void Show(PictureMemory& memory, const std::vector<TexturePtr>& drawn, double now) {
        DrawList list;
        list.Begin(200, 200);
        for (const TexturePtr& t : drawn) {
            t->PremultipliedPixels();
            list.AddQuad(t, {0, 0, 100, 100}, Affine2{}, Color::White(), DrawKey{});
        }
        memory.Frame(list, now);
    }

    std::filesystem::path dir = MakeTempDir("ob-picture-memory");
};

TEST_F(PictureMemoryTest, FreesTheLongestUnusedPicturesPastTheBudgetOnly) {
    constexpr size_t kPicture = 100 * 100 * 4;
    TexturePtr a = Picture("a", 10), b = Picture("b", 20), c = Picture("c", 30);
    TexturePtr made = Texture::Create(100, 100, Color::Red());
    const std::vector<uint32_t> bBefore(b->PremultipliedPixels(), b->PremultipliedPixels() + 100 * 100);
    PictureMemory memory(2 * kPicture + kPicture / 2, 5.0);
    Show(memory, {a, b, c, made}, 0.0);
    Show(memory, {a, c}, 0.5);
    memory.Trim(0.5);
    EXPECT_EQ(memory.releases(), 0u) << "over the budget, but all drawn just now";
    Show(memory, {a}, 4.9);
    memory.Trim(4.9);
    EXPECT_EQ(memory.releases(), 0u) << "b idle for 4.9 s, c for 4.4 s: not yet idle long enough";
    Show(memory, {a}, 5.6);
    memory.Trim(5.6);
    // b went idle first; freeing it brings the total under the budget, so c stays.
    EXPECT_EQ(b->MemoryBytes(), 0u);
    EXPECT_EQ(c->MemoryBytes(), kPicture);
    EXPECT_EQ(a->MemoryBytes(), kPicture);
    EXPECT_EQ(memory.heldBytes(), 2 * kPicture);
    EXPECT_EQ(memory.releases(), 1u);

    // A budget nothing fits in: every idle picture goes, the one on screen and the one made by
    // code stay.
    PictureMemory tight(1, 5.0);
    Show(tight, {a, c, made}, 10.0);
    for (int frame = 1; frame <= 6; ++frame) Show(tight, {a}, 10.0 + frame);
    tight.Trim(16.0);
    EXPECT_EQ(c->MemoryBytes(), 0u);
    EXPECT_EQ(a->MemoryBytes(), kPicture);
    EXPECT_GT(made->MemoryBytes(), 0u);

    // A freed picture is decoded again when next drawn, the same.
    EXPECT_EQ(std::memcmp(b->PremultipliedPixels(), bBefore.data(), bBefore.size() * 4), 0);
    // Pictures gone are forgotten.
    const size_t tracked = memory.tracked();
    c.reset();
    memory.Trim(20.0);
    EXPECT_EQ(memory.tracked(), tracked - 1);
}

// The game moves on by its clock: the same screens shown at 30 frames a second or at 6 (a busy
// machine) leave the same pictures in memory.
TEST_F(PictureMemoryTest, WhatIsKeptFollowsTheGameClockNotTheFrames) {
    TexturePtr first = Picture("first", 10), second = Picture("second", 20);
    for (const double fps : {30.0, 6.0}) {
        SCOPED_TRACE(fps);
        PictureMemory memory(1, 2.0);
        // 3 s of one screen, then 3 s of another: a frame every 1/fps seconds.
        const int frames = static_cast<int>(6 * fps);
        for (int f = 0; f <= frames; ++f) {
            const double now = f / fps;
            Show(memory, {now < 3.0 ? first : second}, now);
        }
        memory.Trim(6.0);
        EXPECT_EQ(first->MemoryBytes(), 0u) << "left 3 s ago";
        EXPECT_EQ(second->MemoryBytes(), 100u * 100u * 4u);
        first->PremultipliedPixels();  // back for the next round
    }
}

// A picture decoded ahead (in the form the software renderer draws) and not yet drawn holds its
// pixels too: they count in the budget and go like any idle picture's.
TEST_F(PictureMemoryTest, PicturesDecodedAheadCountBeforeTheirFirstFrame) {
    TexturePtr ahead = Picture("ahead", 50);
    TextureDecoder::SetThreaded(false);
    TextureDecoder::SetPrefetchEnabled(true);
    TextureDecoder::SetDrawnFormAhead(true);
    TextureDecoder::Prefetch(ahead);
    TextureDecoder::Pump(1.0);
    ASSERT_TRUE(ahead->PixelsReady());
    ASSERT_FALSE(ahead->pixelsResident());
    EXPECT_EQ(ahead->MemoryBytes(), 100u * 100u * 4u);

    PictureMemory memory(1, 2.0);
    memory.Frame(DrawList{}, 0.0);
    // As the window does each frame: what the workers finished counts from now on.
    const std::vector<TexturePtr> done = TextureDecoder::TakeDecoded(SIZE_MAX);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done.front(), ahead);
    memory.Use(done.front());
    EXPECT_EQ(memory.heldBytes(), 100u * 100u * 4u);
    memory.Frame(DrawList{}, 1.5);
    EXPECT_EQ(memory.releases(), 0u) << "decoded for a screen about to show";
    memory.Frame(DrawList{}, 3.0);
    EXPECT_EQ(memory.releases(), 1u);
    EXPECT_EQ(ahead->MemoryBytes(), 0u);
    EXPECT_EQ(memory.heldBytes(), 0u);
    EXPECT_TRUE(ahead->NeedsDecode());
}

}  // namespace
}  // namespace ob::test
