/*
 * Checks where layout groups and size fitters put their children, in reference pixels measured
 * from the parent's top-left corner. The first three tests set up a vertical list, a row and a
 * grid, run a frame, and compare sizes and corners with sums of padding, cells and spacing. The
 * last one makes changes during a frame's Update and compares the place that was drawn with the
 * place a full layout pass gives afterwards. That test needs a font, and its cases build on each
 * other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include "UiFixture.h"
#include "platform/render/Font.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"

namespace ob::test {
namespace {

class LayoutGroupTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    // Top-left corner of a child relative to the top-left of `parent`, y downwards, in reference pixels.
    static Vec2 TopLeft(RectTransform* parent, RectTransform* child) {
        // World bounds are in screen pixels with y upwards, so the vertical distance is taken
        // between the two top edges, and the factor 2 turns screen pixels into reference pixels.
        const Rect p = parent->WorldBounds(), c = child->WorldBounds();
        return {(c.x - p.x) * 2, ((p.y + p.height) - (c.y + c.height)) * 2};
    }
    Canvas* canvas = nullptr;
};

TEST_F(LayoutGroupTest, VerticalListWithFitterGrowsWithItsEntries) {
    RectTransform* content = MakeRect("Content", canvas->gameObject(), {500, 100});
    // With the pivot on the top edge, the list grows downwards and its top stays where it is when
    // the fitter changes the height.
    content->SetPivot({0.5f, 1});
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = RectOffset{10, 10, 20, 30};
    group->spacing = 5;
    group->childAlignment = TextAnchor::UpperCenter;
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(MakeRect("Item" + std::to_string(i), content->gameObject(), {200, 100}));
    // Neither this inactive entry nor the badge, which ignores layout, may take up room or
    // spacing: only three items count, so the height is 20 + 300 + 10 + 30 = 360.
    RectTransform* hidden = MakeRect("Hidden", content->gameObject(), {200, 100});
    hidden->gameObject()->SetActive(false);
    RectTransform* free = MakeRect("Badge", content->gameObject(), {20, 20});
    free->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    Step();
    EXPECT_FLOAT_EQ(content->size().y, 20 + 3 * 100 + 2 * 5 + 30);
    for (int i = 0; i < 3; ++i) {
        const Vec2 tl = TopLeft(content, items[static_cast<size_t>(i)]);
        // The inner width is 500 - 10 - 10 = 480; half of the 280 left over, plus the left padding
        // of 10, gives 150.
        EXPECT_NEAR(tl.x, 150, 0.01f);  // centred in 480 of inner width
        EXPECT_NEAR(tl.y, 20 + i * 105.0f, 0.01f);
    }
    // Shown again, the hidden entry takes its place in sibling order on the next frame.
    hidden->gameObject()->SetActive(true);
    Step();
    EXPECT_FLOAT_EQ(content->size().y, 20 + 4 * 100 + 3 * 5 + 30);
    // It was created after the three items, so it is fourth: 20 + 3 * 105 = 335 from the top.
    EXPECT_NEAR(TopLeft(content, hidden).y, 20 + 3 * 105.0f, 0.01f);
}

TEST_F(LayoutGroupTest, RowControlsChildSizesWhenAsked) {
    RectTransform* row = MakeRect("Row", canvas->gameObject(), {600, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childControlHeight = true;
    group->childForceExpandHeight = true;
    group->spacing = 10;
    group->childAlignment = TextAnchor::MiddleRight;
    RectTransform* a = MakeRect("A", row->gameObject(), {100, 30});
    RectTransform* b = MakeRect("B", row->gameObject(), {50, 30});
    // The preferred width wins over B's own 50. A has no layout element and keeps its 100.
    b->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 80;
    Step();
    // Stretched from 30 to the full height of the row, because the group controls and expands the
    // child height.
    EXPECT_FLOAT_EQ(a->size().y, 100);
    EXPECT_FLOAT_EQ(b->size().x, 80);
    // Aligned to the right, the content is 100 + 10 + 80 = 190 wide, so A starts at 410 and B at
    // 520.
    EXPECT_NEAR(TopLeft(row, a).x, 600 - 190, 0.01f);
    EXPECT_NEAR(TopLeft(row, b).x, 600 - 80, 0.01f);
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheTopLeft) {
    RectTransform* grid = MakeRect("Grid", canvas->gameObject(), {450, 100});
    grid->SetPivot({0.5f, 1});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 120};
    g->spacing = {20, 10};
    grid->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    // The size of 1 x 1 is there to be replaced: the grid gives each cell its cellSize.
    for (int i = 0; i < 7; ++i) cells.push_back(MakeRect("Cell", grid->gameObject(), {1, 1}));
    Step();
    EXPECT_EQ(g->ColumnCount(7), 3);  // 4 columns would need 4 * 100 + 3 * 20 = 460 > 450
    EXPECT_FLOAT_EQ(grid->size().y, 3 * 120 + 2 * 10);
    // Three columns at steps of 100 + 20 = 120 and rows at steps of 120 + 10 = 130; the seventh
    // cell starts the third row.
    const Vec2 expected[] = {{0, 0}, {120, 0}, {240, 0}, {0, 130}, {120, 130}, {240, 130}, {0, 260}};
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_NEAR(TopLeft(grid, cells[i]).x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(TopLeft(grid, cells[i]).y, expected[i].y, 0.01f) << i;
        EXPECT_FLOAT_EQ(cells[i]->size().x, 100);
    }
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    Step();
    // With two columns the third cell opens the second row, and seven cells need four rows: 480 +
    // 30 = 510 high.
    EXPECT_NEAR(TopLeft(grid, cells[2]).y, 130, 0.01f);
    EXPECT_FLOAT_EQ(grid->size().y, 4 * 120 + 3 * 10);
}

// Runs a change once, in the Update of the next frame: after the frame's input, before its drawing.
class ChangeInUpdate : public Copyable<ChangeInUpdate> {
public:
    std::function<void()> change;

protected:
    void Update() override {
        // The function is taken out before it runs, so it cannot run again in a later frame, and a
        // new change set from inside it would not be wiped. With nothing set, Update does nothing.
        if (auto f = std::exchange(change, nullptr)) f();
    }
};

// Whatever changes during a frame's Update is drawn laid out in that same frame: the drawn place
// of an element at the end of a list equals its place after another pass, and it moved.
TEST_F(LayoutGroupTest, ChangesMadeInAFrameAreLaidOutInThatFrame) {
    // The height of the label depends on measured text, so without a font its case could not move
    // anything.
    if (!Font::GetDefault(20)) GTEST_SKIP() << "Nanum Gothic is not installed";
    RectTransform* content = MakeRect("Content", canvas->gameObject(), {500, 100}, {0, 300});
    content->SetPivot({0.5f, 1});
    content->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 10;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform* first = MakeImage("First", content->gameObject(), {200, 100})->rectTransform();
    RectTransform* label = MakeRect("Label", content->gameObject(), {400, 40});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "One";
    text->fontSize = 30;
    label->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // No other image here has this colour, so the probe's draw item can be found by it. It starts
    // as the last entry and therefore moves when something above it changes height.
    Image* probe = MakeImage("Probe", content->gameObject(), {100, 50}, {}, Color(0.25f, 0.5f, 0.75f, 1));
    RectTransform* other = MakeRect("Other", canvas->gameObject(), {300, 300}, {0, -200});
    auto* changer = GameObject::Create("Changer")->AddComponent<ChangeInUpdate>();
    // Reads the place from the frame's draw list and not from the RectTransform, which could
    // already hold a newer layout than the one drawn. Gives nullopt if the probe was not drawn.
    auto drawnCorner = [&]() -> std::optional<Vec2> {
        for (const DrawItem& item : driver->render().drawList().items())
            if (item.color == probe->color) return Vec2{item.transform.tx, item.transform.ty};
        return std::nullopt;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on one scene and are not undone. The pivot case needs the parent
    // case before it: Other's pivot moves the probe only once the probe is its child.
    const Case cases[] = {
        {"anchor",
         [&] {
             content->SetAnchors({0.3f, 0.6f}, {0.3f, 0.6f});
         }},
        {"size",
         [&] {
             first->SetSizeDelta({first->sizeDelta().x, 160});
         }},
        {"text", [&] { text->SetText("One\nTwo\nThree"); }},
        {"active", [&] { first->gameObject()->SetActive(false); }},
        {"sibling order", [&] { probe->transform().SetAsFirstSibling(); }},
        {"parent", [&] { probe->transform().SetParent(&other->transform(), false); }},
        {"pivot",
         [&] {
             other->SetPivot({0, 0});
         }},
    };
    Step();
    for (const Case& k : cases) {
        const std::optional<Vec2> before = drawnCorner();
        ASSERT_TRUE(before) << k.what;
        // Only stored here; it runs inside the Update of the next Step, so the layout must still
        // follow in that same frame.
        changer->change = k.change;
        Step();
        const std::optional<Vec2> drawn = drawnCorner();
        ASSERT_TRUE(drawn) << k.what;
        // Must come after the drawn place was read: it lays out everything anew, and the result is
        // the reference for the comparison.
        UISystem::Existing()->LayoutEverything();
        RectTransform* rt = probe->rectTransform();
        const Rect r = rt->rect();
        const Vec2 settled = rt->LocalToWorld().Apply({r.x, r.y});
        // Without this check, a case whose change had no effect would pass, as the old place would
        // equal the settled one.
        EXPECT_GT(std::abs(drawn->x - before->x) + std::abs(drawn->y - before->y), 1.0f) << k.what << ": moved";
        EXPECT_NEAR(drawn->x, settled.x, 0.01f) << k.what;
        EXPECT_NEAR(drawn->y, settled.y, 0.01f) << k.what;
    }
}

}  // namespace
}  // namespace ob::test
