// The game scene made over several frames: the same objects as when it is made in one frame,
// the player's name read when it goes live, and input given during the build frames reaching
// only the screen that is shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "e2e/E2EScenes.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/SceneBuilders.h"

namespace ob::test {
namespace {

constexpr int kGameScene = static_cast<int>(SceneIndex::GameScene);

// One line per object: its path, whether it is on, its place, and its components with what they show.
void DumpTree(const GameObject& o, const std::string& parent, std::ostringstream& out) {
    const std::string path = parent.empty() ? o.name : parent + "/" + o.name;
    const Vec3 p = o.transform().localPosition, s = o.transform().localScale;
    char place[128];
    std::snprintf(place, sizeof place, " (%.2f %.2f %.2f) x(%.3f %.3f)", p.x, p.y, p.z, s.x, s.y);
    out << path << (o.activeSelf() ? " on" : " off") << place;
    for (const auto& c : o.components()) {
        out << " [" << c->TypeName() << (c->enabled() ? "" : " disabled");
        if (const auto* rt = c->As<RectTransform>()) {
            const Rect r = rt->rect();
            char box[96];
            std::snprintf(box, sizeof box, " %.1fx%.1f", r.width, r.height);
            out << box;
        }
        if (const auto* t = c->As<Text>()) out << " '" << t->text << "' " << t->fontSize;
        if (const auto* i = c->As<Image>()) out << " " << (i->sprite ? i->sprite->name : "-");
        out << "]";
    }
    out << "\n";
    for (const auto& ch : o.children()) DumpTree(*ch, path, out);
}

std::string DumpScene(Engine& e) {
    std::ostringstream out;
    for (Scene* s : e.LoadedScenes())
        for (const auto& r : s->roots()) DumpTree(*r, s->name(), out);
    return out.str();
}

// The game scene alone (as tools and tests load it), on a player named `nickname`, a few frames
// after it came up; `oneFrame` makes it in the frame that switches it in.
std::string GameSceneTree(bool oneFrame) {
    PlayerScript::SetFirstEnd(false);
    StageProgress::isPlayProgress = false;
    GameScene::isMulty = false;
    TestDriver::Options options = GameOptions();
    auto registerScenes = options.registerScenes;
    options.registerScenes = [registerScenes, oneFrame](Engine& e) {
        registerScenes(e);
        if (oneFrame)
            e.RegisterScene(kGameScene, "GameScene", [](Scene& s) { BuildGameScene(s, SceneSettings{}).Finish(); });
    };
    TestDriver d(options);
    DataController::Instance()->playerData.nickName = "Tester";
    EXPECT_TRUE(d.LoadScene(kGameScene));
    d.Step(3);
    return DumpScene(d.engine());
}

TEST(SceneBuild, TheGameSceneMadeOverFramesIsTheOneMadeInOneFrame) {
    const std::string oneFrame = GameSceneTree(true);
    const std::string staged = GameSceneTree(false);
    EXPECT_GT(oneFrame.size(), 10000u) << "the whole scene is dumped";
    EXPECT_NE(staged.find("Canvas/Home/NicknameText on"), std::string::npos);
    EXPECT_EQ(staged, oneFrame);
}

class SceneBuildFlow : public GameFlow {};

TEST_F(SceneBuildFlow, TheNameGivenWhileTheSceneIsMadeIsTheOneShown) {
    DataController::Instance()->playerData.nickName = "Early";
    auto op = d->engine().LoadSceneAsync(kGameScene);
    op->allowSceneActivation = false;
    ASSERT_TRUE(d->StepUntil([&] { return op->progress >= 0.9f; }, 200));
    d->Step(2);
    DataController::Instance()->playerData.nickName = "Late";
    op->allowSceneActivation = true;
    ASSERT_TRUE(d->StepUntil([&] { return op->isDone; }, 5));
    d->Step();
    Text* name = d->Get<Text>("Canvas/Home/NicknameText");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "Late");
}

TEST_F(SceneBuildFlow, TapsDuringTheBuildReachOnlyTheScreenShown) {
    BootToHome();
    GameObject* start = Find(ScenePaths::kStartButton);
    const std::optional<Vec2> where = d->engine().ScreenPointOf(*start);
    ASSERT_TRUE(where);
    // Back to a fresh home: the game scene is made again while this one stays on screen.
    WeakRef<GameObject> oldStart(start);
    auto op = d->engine().LoadSceneAsync(kGameScene);
    int buildFrames = 0;
    while (!op->isDone && buildFrames < 100) {
        // Taps at the start button of the scene to come, while it is being made; only the one
        // on screen can take them.
        if (buildFrames % 3 == 0 && op->progress < 0.9f) d->engine().scripted().QueueTap(*where, 1);
        d->Step();
        ++buildFrames;
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_GT(buildFrames, 4) << "made over several frames";
    EXPECT_FALSE(oldStart) << "the old home is gone";
    d->Step(3);
    EXPECT_TRUE(GameSceneActive());
    EXPECT_FALSE(GameScene::Instance()->isPlayGame) << "no tap reached the new scene's start button half-made";
    // The new home answers a tap as usual.
    ASSERT_TRUE(d->Tap(ScenePaths::kStartButton));
    d->Step(2);
    EXPECT_TRUE(GameScene::Instance()->isPlayGame);
}

}  // namespace
}  // namespace ob::test
