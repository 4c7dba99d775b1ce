/*
 * Checks how sprite sheet JSON becomes sprites and clips, first from text in memory and then from
 * files. The parse tests hand the parser a texture made in code, so they need no picture on disk.
 * The last test writes the same JSON and a PNG into a temporary folder and loads them by path. It
 * changes the resource root and the sprite cache, which outlive a single test, so it restores the
 * root and clears the cache again at the end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RenderFixture.h"
#include "platform/io/Resources.h"
#include "platform/render/SpriteAssets.h"
#include "platform/render/SpriteSheet.h"

namespace ob::test {
namespace {

// Idle1 leaves out its pivot and is only 16 high, so defaults and unequal frame sizes are both
// covered. The image entry matches the PNG that the loading test writes beside the JSON.
const char* kSheetJson = R"({
  "image": "CatSheet.png", "width": 64, "height": 32, "pixelsPerUnit": 50,
  "frames": [
    {"name": "Idle0", "x": 0, "y": 0, "w": 32, "h": 32, "pivotX": 0.5, "pivotY": 0.25},
    {"name": "Idle1", "x": 32, "y": 0, "w": 32, "h": 16}
  ],
  "clips": { "HomeAnim": {"fps": 6, "loop": false, "frames": ["Idle0", "Idle1", "Idle0"]} }
})";

TEST(SpriteSheet, FramesPivotsAndClips) {
    auto tex = Texture::Create(64, 32);
    auto sheet = SpriteSheet::Parse(kSheetJson, tex, "CatSheet.json");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->sprites().size(), 2u);
    auto idle1 = sheet->Get("Idle1");
    ASSERT_TRUE(idle1);
    EXPECT_EQ(idle1->rect, (Rect{32, 0, 32, 16}));
    EXPECT_EQ(idle1->pivot, (Vec2{0.5f, 0.5f}));  // default pivot
    EXPECT_EQ(idle1->texture, tex);
    auto idle0 = sheet->Get("Idle0");
    EXPECT_EQ(idle0->pivot, (Vec2{0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(idle0->pixelsPerUnit, 50.0f);
    // 32 pixels at 50 pixels per unit make 32 / 50 = 0.64 units.
    EXPECT_FLOAT_EQ(idle0->worldSize().x, 0.64f);
    EXPECT_FALSE(sheet->Get("Missing"));
    const SpriteSheet::Clip* clip = sheet->GetClip("HomeAnim");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->fps, 6.0f);
    EXPECT_FALSE(clip->loop);
    ASSERT_EQ(clip->frames.size(), 3u);
    // Clip frames are the same sprite objects that Get returns, not copies, so a name listed twice
    // gives one sprite twice.
    EXPECT_EQ(clip->frames[1], idle1);
    EXPECT_EQ(clip->frames[2], idle0);
    EXPECT_EQ(sheet->GetClip("Nope"), nullptr);
}

TEST(SpriteSheet, BadSheetsFailNamingTheEntry) {
    auto tex = Texture::Create(64, 32);
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Big would end at x 40 + 32 = 72 in a texture 64 wide, and Run asks for a frame B that is not
    // defined. Where the JSON is cut off, has the wrong root or a frame lacks keys, the message
    // must carry the file name given to Parse.
    const Case cases[] = {
        {R"({"frames": [{"name": "Big", "x": 40, "y": 0, "w": 32, "h": 32}]})", "Big"},
        {R"({"frames": [{"name": "A", "x": 0, "y": 0, "w": 8, "h": 8}, {"name": "A", "x": 8, "y": 0, "w": 8, "h": 8}]})",
         "twice"},
        {R"({"frames": [{"name": "A", "x": 0, "y": 0, "w": 8, "h": 8}], "clips": {"Run": {"frames": ["B"]}}})", "Run"},
        {R"({"frames": [{"name": "A", "x": 0, "y": 0, "w": 0, "h": 8}]})", "A"},
        {R"({"frames": [{"name": "A", "x": 0}]})", "sheet.json"},
        {R"({"pixelsPerUnit": 0, "frames": []})", "pixelsPerUnit"},
        {R"({"frames": )", "sheet.json"},
        {R"([1, 2])", "sheet.json"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SpriteSheet::Parse(c.json, tex, "sheet.json", &error)) << c.json;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(SpriteSheet, LoadsFromTheAssetFolderOncePerPath) {
    const auto root = MakeTempDir("ob-sheet");
    std::filesystem::create_directories(root / "Datas");
    std::filesystem::create_directories(root / "Sprites/Characters");
    Texture sheetPicture(64, 32, Color::Red());
    ASSERT_TRUE(sheetPicture.SavePng(root / "Sprites/Characters/CatSheet.png"));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(root / "Sprites/Characters/CatSheet.json") << kSheetJson;
    Texture planet(30, 20, Color::Blue());
    ASSERT_TRUE(planet.SavePng(root / "Sprites/Characters/Planet.png"));

    const auto oldRoot = Resources::Root();
    Resources::SetRoot(root);
    // Entries cached under another root could otherwise answer for the same relative paths.
    SpriteAssets::ClearCache();
    auto sheet = SpriteAssets::LoadSheet("Sprites/Characters/CatSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->name(), "CatSheet");
    EXPECT_EQ(sheet->texture()->width(), 64);
    EXPECT_TRUE(Near(sheet->texture()->GetPixel(3, 3), Color::Red()));
    EXPECT_EQ(SpriteAssets::LoadSheet("Sprites/Characters/CatSheet"), sheet);

    auto sprite = SpriteAssets::LoadSprite("Sprites/Characters/Planet");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "Planet");
    EXPECT_EQ(sprite->rect, (Rect{0, 0, 30, 20}));
    EXPECT_EQ(SpriteAssets::LoadSprite("Sprites/Characters/Planet"), sprite);
    EXPECT_FALSE(SpriteAssets::LoadSprite("Sprites/Characters/Missing"));
    EXPECT_FALSE(SpriteAssets::LoadSprite("../outside"));

    Resources::SetRoot(oldRoot);
    SpriteAssets::ClearCache();
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ob::test
