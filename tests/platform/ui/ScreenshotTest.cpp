#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

namespace ob::test {
namespace {

class ScreenshotTest : public UiFixture {
protected:
    Color At(const Texture& t, int x, int y) { return t.GetPixel(x, 959 - y); }  // y up from the bottom
    static bool Near(Color a, Color b, float eps = 0.02f) {
        return std::abs(a.r - b.r) < eps && std::abs(a.g - b.g) < eps && std::abs(a.b - b.b) < eps;
    }
};

// A panel with a nine-sliced frame, a picture, a button and a Korean label, drawn headless.
TEST_F(ScreenshotTest, PanelWithImageButtonAndKoreanText) {
    if (!Font::GetDefault(20)) GTEST_SKIP() << "Nanum Gothic is not installed";
    const Color panelColor = Color::FromBytes(30, 40, 90);
    const Color buttonColor = Color::FromBytes(240, 160, 20);
    Canvas* canvas = MakeCanvas("Canvas");
    Image* panel = MakeImage("Panel", canvas->gameObject(), {800, 1000}, {}, panelColor);

    // A 16 x 16 picture: red with a 4-pixel green border, nine-sliced over 300 x 200.
    auto tex = Texture::Create(16, 16, Color::Green());
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) tex->SetPixel(x, y, Color::Red());
    tex->filterMode = FilterMode::Point;
    auto sprite = Sprite::FromTexture(tex, "frame");
    sprite->border = SpriteBorder{4, 4, 4, 4};
    Image* picture = MakeImage("Picture", panel->gameObject(), {300, 200}, {0, 250});
    picture->sprite = sprite;
    picture->type = Image::Type::Sliced;

    Image* button = MakeImage("StartButton", panel->gameObject(), {400, 140}, {0, -250}, buttonColor);
    button->gameObject()->AddComponent<Button>();
    RectTransform* labelRect = RectTransform::Create("Label", button->gameObject());
    labelRect->Stretch();
    auto* label = labelRect->gameObject()->AddComponent<Text>();
    label->text = "게임 시작";
    label->fontSize = 60;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color::White();
    Step();

    const auto png = BuildDir() / "test-output" / "ui_panel.png";
    ASSERT_TRUE(HeadlessScreenshot::Save(png));
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    ASSERT_EQ(frame.width(), 540);
    ASSERT_EQ(frame.height(), 960);

    // Panel: 400 x 500 screen pixels around the centre.
    EXPECT_TRUE(Near(At(frame, 90, 250), panelColor));
    EXPECT_FALSE(Near(At(frame, 60, 250), panelColor));  // outside it
    // Picture: 150 x 100 at (270, 605); its 4-pixel border stays 4 reference = 2 screen pixels wide.
    EXPECT_TRUE(Near(At(frame, 270, 605), Color::Red()));
    EXPECT_TRUE(Near(At(frame, 196, 605), Color::Green()));
    EXPECT_TRUE(Near(At(frame, 201, 605), Color::Red()));
    // Button: 200 x 70 at (270, 355); its corner area has no text.
    EXPECT_TRUE(Near(At(frame, 175, 325), buttonColor));
    // The label: white glyph pixels inside the button's middle, none outside it.
    int white = 0, whiteOutside = 0;
    for (int y = 330; y < 380; ++y)
        for (int x = 180; x < 360; ++x)
            if (Near(At(frame, x, y), Color::White(), 0.1f)) ++white;
    for (int y = 400; y < 500; ++y)
        for (int x = 180; x < 360; ++x)
            if (Near(At(frame, x, y), Color::White(), 0.1f)) ++whiteOutside;
    EXPECT_GT(white, 80);
    EXPECT_EQ(whiteOutside, 0);
}

TEST_F(ScreenshotTest, ShadowDrawsUnderTheText) {
    if (!Font::GetDefault(20)) GTEST_SKIP() << "Nanum Gothic is not installed";
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Back", canvas->gameObject(), {1080, 1920}, {}, Color::FromBytes(128, 128, 128));
    RectTransform* r = MakeRect("Title", canvas->gameObject(), {800, 200});
    auto* t = r->gameObject()->AddComponent<Text>();
    t->text = "■";
    t->fontSize = 120;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::White();
    auto* shadow = r->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = Color::Black();
    shadow->effectDistance = {20, -20};  // 10 screen pixels right and down
    Step();
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    // Find the white square's bounds, then look just past its bottom-right edge.
    int maxX = 0, minY = 960;
    for (int y = 380; y < 580; ++y)
        for (int x = 100; x < 440; ++x)
            if (Near(At(frame, x, y), Color::White(), 0.05f)) {
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
            }
    ASSERT_GT(maxX, 0);
    EXPECT_TRUE(Near(At(frame, maxX + 4, minY - 4), Color::Black(), 0.05f));  // the shadow shows past it
    EXPECT_TRUE(Near(At(frame, maxX - 2, minY + 2), Color::White(), 0.05f));  // and stays under the text
}

}  // namespace
}  // namespace ob::test
