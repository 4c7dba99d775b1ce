// What the game screen shows during a game: the stage banner's slide, the banner under the pause
// panel, and the round's parts (pattern column, character, score, time bar) clear of each other.
#include <algorithm>
#include <string>
#include <vector>

#include "E2EScenes.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ob::test {
namespace {

constexpr const char* kBanner = "Canvas/Game/StageBanner";

bool Overlap(const Rect& a, const Rect& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

Rect Intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string Show(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
           std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height)) + ")";
}

Rect ScreenRect(GameObject* o) {
    auto* r = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!r) return {};
    r->SyncChain();
    return r->WorldBounds();
}

// What the player sees of the character: the bounds of its sprite's visible pixels on screen.
Rect CharacterOnScreen(GameObject* player) {
    auto* body = player->GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!body || !body->sprite || !body->sprite->texture || !camera || !player->activeInHierarchy()) return {};
    const Sprite& s = *body->sprite;
    const Texture& t = *s.texture;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(s.rect.y); y < static_cast<int>(s.rect.y + s.rect.height); ++y)
        for (int x = static_cast<int>(s.rect.x); x < static_cast<int>(s.rect.x + s.rect.width); ++x)
            if (t.PixelAt(x, y)[3] > 64) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // Unit square of the sprite: u across, v up; texture rows run down from the rectangle's top.
    const float u0 = (x0 - s.rect.x) / s.rect.width, u1 = (x1 + 1 - s.rect.x) / s.rect.width;
    const float v0 = 1 - (y1 + 1 - s.rect.y) / s.rect.height, v1 = 1 - (y0 - s.rect.y) / s.rect.height;
    const Affine2 m = camera->WorldToScreenMatrix() * body->SpriteToWorld();
    Rect out;
    bool first = true;
    for (Vec2 p : {Vec2{u0, v0}, Vec2{u1, v0}, Vec2{u0, v1}, Vec2{u1, v1}}) {
        const Vec2 q = m.Apply(p);
        out = first ? Rect{q.x, q.y, 0.001f, 0.001f} : Union(out, Rect{q.x, q.y, 0.001f, 0.001f});
        first = false;
    }
    return out;
}

// The shown part of the pattern column: its visible blocks, cut by a clipping rectangle above them.
Rect ColumnOnScreen(GameObject* gauge) {
    Rect blocks{};
    for (const auto& child : gauge->children())
        if (child->activeInHierarchy() && child->name == "pattern") blocks = Union(blocks, ScreenRect(child.get()));
    for (GameObject* o = gauge; o; o = o->parent())
        if (o->GetComponent<RectMask2D>()) blocks = Intersection(blocks, ScreenRect(o));
    return blocks;
}

class GameScreenLayout : public GameFlow {
protected:
    // Every frame of `cycles` rounds (each played out with correct presses), the four parts are
    // pairwise apart.
    void ExpectRoundPartsApart(int stage, int cycles) {
        DataController::Instance()->playerData.currentStageNumber = stage;
        BootToHome();
        StartGameToFirstRound();
        GameObject* gauge = Find(ScenePaths::kPatternGauge);
        GameObject* player = Find(ScenePaths::kPlayer);
        ASSERT_TRUE(gauge && player);
        int checked = 0;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            ASSERT_TRUE(d->StepUntil([this] { return Round()->isPatternPlay; }, 900)) << "cycle " << cycle;
            if (cycle == 0) Shot("round-stage" + std::to_string(stage));
            while (Round()->isPatternPlay && !Gauge()->IsTouchEnd()) {
                const std::vector<std::pair<std::string, Rect>> parts = {
                    {"column", ColumnOnScreen(gauge)},
                    {"character", CharacterOnScreen(player)},
                    {"score",
                     Union(ScreenRect(Find("Canvas/Game/ScorePlate")), ScreenRect(Find(ScenePaths::kScoreText)))},
                    {"time bar", ScreenRect(Find(ScenePaths::kTimeGauge))},
                };
                for (size_t i = 0; i < parts.size(); ++i)
                    for (size_t j = i + 1; j < parts.size(); ++j)
                        ASSERT_FALSE(Overlap(parts[i].second, parts[j].second))
                            << "stage " << stage << ", cycle " << cycle << ": " << parts[i].first << " "
                            << Show(parts[i].second) << " covers " << parts[j].first << " " << Show(parts[j].second);
                ASSERT_GT(parts[0].second.height, 0) << "the column shows blocks";
                ASSERT_GT(parts[1].second.height, 0) << "the character is on screen";
                ++checked;
                // A press every few frames: the column moves as it would under a quick player.
                d->Step(4);
                if (Round()->isPatternPlay && !Gauge()->IsTouchEnd()) PressCurrent();
            }
            ASSERT_TRUE(d->StepUntil([this] { return !Round()->isPatternPlay; }, 200)) << "cycle " << cycle << " ends";
        }
        EXPECT_GT(checked, 10);
    }
};

TEST_F(GameScreenLayout, TheRoundsPartsStayApartAtTheFirstStage) { ExpectRoundPartsApart(1, 3); }

TEST_F(GameScreenLayout, TheRoundsPartsStayApartOnTheLongColumnsOfLaterStages) { ExpectRoundPartsApart(55, 1); }

// A tall phone (9 x 20) brings the character nearest the column; a tablet-like 3 x 4 the farthest.
TEST_F(GameScreenLayout, TheRoundsPartsStayApartOnOtherScreenShapes) {
    for (const auto& [w, h] : {std::pair{432, 960}, std::pair{720, 960}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Reset({}, w, h);
        ExpectRoundPartsApart(55, 1);
    }
}

TEST_F(GameScreenLayout, TheStageBannerSlidesFromBelowTheScreenToAboveIt) {
    BootToHome();
    const float screenH = static_cast<float>(d->engine().app().screenHeight);
    ASSERT_TRUE(d->Tap(ScenePaths::kStartButton));
    ASSERT_TRUE(d->StepUntil([this] { return Shown(kBanner); }, 200));
    // Seen at most one frame into its slide: the frame before, it was wholly below the screen.
    const Rect start = ScreenRect(Find(kBanner));
    d->Step();
    const float perFrame = ScreenRect(Find(kBanner)).y - start.y;
    ASSERT_GT(perFrame, 0);
    EXPECT_LE(start.y + start.height - perFrame, 0.5f) << "it comes in from below the screen: " << Show(start);
    float lowest = start.y, highest = start.y;
    ASSERT_TRUE(d->StepUntil(
        [&] {
            const Rect r = ScreenRect(Find(kBanner));
            lowest = std::min(lowest, r.y);
            highest = std::max(highest, r.y);
            return !Shown(kBanner);
        },
        400));
    const Rect end = ScreenRect(Find(kBanner));
    EXPECT_GE(end.y, screenH - 0.5f) << "it leaves above the screen: " << Show(end);
    EXPECT_GE(highest, screenH - 0.5f);
    EXPECT_GE(lowest, start.y - 0.5f) << "it moves one way";
}

TEST_F(GameScreenLayout, ThePausePanelAndItsDimLieOverTheStageBanner) {
    BootToHome();
    ASSERT_TRUE(d->Tap(ScenePaths::kStartButton));
    ASSERT_TRUE(d->StepUntil([this] { return Shown(kBanner); }, 200));
    d->StepSeconds(1.3);  // at rest in the middle
    // A point of the banner's left tail (above its notch), outside the pause panel's frame.
    const Rect banner = ScreenRect(Find(kBanner));
    const int x = static_cast<int>(banner.x + banner.width * 0.04f);
    const int y = d->engine().app().screenHeight - 1 - static_cast<int>(banner.center().y + banner.height * 0.1f);
    Texture before, after;
    ASSERT_TRUE(HeadlessScreenshot::Render(before));
    const Color lit = before.GetPixel(x, y);
    ASSERT_GT(lit.r + lit.g + lit.b, 0.5f) << "the point shows the banner";
    d->PressKey(KeyCode::Escape);
    ASSERT_TRUE(Shown(ScenePaths::kPausePanel));
    ASSERT_TRUE(Shown(kBanner)) << "the paused banner stays where it is";
    d->Step(2);
    Shot("pause-over-banner");
    ASSERT_TRUE(HeadlessScreenshot::Render(after));
    const Color dimmed = after.GetPixel(x, y);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (lit.r + lit.g + lit.b) * 0.8f)
        << "the dim darkens the banner under the panel";
}

// The words on the game screen's art are texts of the player's language.
TEST_F(GameScreenLayout, TheNextTagAndTheComboLabelSpeakThePlayersLanguage) {
    struct Case {
        int language;
        const char* next;
        const char* combo;
    };
    for (const Case& c :
         {Case{23, "\xEB\x8B\xA4\xEC\x9D\x8C", "\xEC\xBD\xA4\xEB\xB3\xB4"}, Case{10, "Next", "Combo"}}) {
        Reset();
        DataController::Instance()->SetLanguage(c.language);
        BootToHome();
        StartGameToFirstRound();
        auto* next = d->Get<Text>("Canvas/Game/NextPlanet/NextLabel");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->text, c.next);
        auto* combo = d->Get<Text>("Canvas/Game/ComboNumber/Label");
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->text, c.combo);
        // Shown with the combo number from the second correct press in a row.
        PressCurrent();
        PressCurrent();
        d->Step(2);
        EXPECT_TRUE(combo->gameObject()->activeInHierarchy());
        Shot("combo-" + std::to_string(c.language));
    }
}

}  // namespace
}  // namespace ob::test
