// The pixels a window drawing on the CPU keeps for pictures from files: within a budget, the
// longest unused freed first, never a picture drawn in the last idle frames nor one made by code.
#include "platform/render/PictureMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "support/TestDriver.h"

namespace ob::test {
namespace {

class PictureMemoryTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A 100 x 100 picture from a file: 40,000 bytes once drawn.
    TexturePtr Picture(const std::string& name, uint8_t shade) {
        const auto file = dir / (name + ".png");
        EXPECT_TRUE(Texture::Create(100, 100, Color::FromBytes(shade, 40, 200, 180))->SavePng(file));
        TexturePtr t = Texture::OpenPng(file);
        EXPECT_TRUE(t);
        return t;
    }
    // One shown frame drawing these pictures (each read as the software renderer reads it).
    void Show(PictureMemory& memory, const std::vector<TexturePtr>& drawn) {
        DrawList list;
        list.Begin(200, 200);
        for (const TexturePtr& t : drawn) {
            t->PremultipliedPixels();
            list.AddQuad(t, {0, 0, 100, 100}, Affine2{}, Color::White(), DrawKey{});
        }
        memory.Frame(list);
    }

    std::filesystem::path dir = MakeTempDir("ob-picture-memory");
};

TEST_F(PictureMemoryTest, FreesTheLongestUnusedPicturesPastTheBudgetOnly) {
    constexpr size_t kPicture = 100 * 100 * 4;
    TexturePtr a = Picture("a", 10), b = Picture("b", 20), c = Picture("c", 30);
    TexturePtr made = Texture::Create(100, 100, Color::Red());
    const std::vector<uint32_t> bBefore(b->PremultipliedPixels(), b->PremultipliedPixels() + 100 * 100);
    PictureMemory memory(2 * kPicture + kPicture / 2, 5);
    Show(memory, {a, b, c, made});
    Show(memory, {a, c});
    memory.Trim();
    EXPECT_EQ(memory.releases(), 0u) << "over the budget, but all drawn just now";
    for (int frame = 0; frame < 6; ++frame) Show(memory, {a});
    memory.Trim();
    // b went idle first; freeing it brings the total under the budget, so c stays.
    EXPECT_EQ(b->MemoryBytes(), 0u);
    EXPECT_EQ(c->MemoryBytes(), kPicture);
    EXPECT_EQ(a->MemoryBytes(), kPicture);
    EXPECT_EQ(memory.heldBytes(), 2 * kPicture);
    EXPECT_EQ(memory.releases(), 1u);

    // A budget nothing fits in: every idle picture goes, the one on screen and the one made by
    // code stay.
    PictureMemory tight(1, 5);
    Show(tight, {a, c, made});
    for (int frame = 0; frame < 6; ++frame) Show(tight, {a});
    tight.Trim();
    EXPECT_EQ(c->MemoryBytes(), 0u);
    EXPECT_EQ(a->MemoryBytes(), kPicture);
    EXPECT_GT(made->MemoryBytes(), 0u);

    // A freed picture is decoded again when next drawn, the same.
    EXPECT_EQ(std::memcmp(b->PremultipliedPixels(), bBefore.data(), bBefore.size() * 4), 0);
    // Pictures gone are forgotten.
    const size_t tracked = memory.tracked();
    c.reset();
    memory.Trim();
    EXPECT_EQ(memory.tracked(), tracked - 1);
}

}  // namespace
}  // namespace ob::test
