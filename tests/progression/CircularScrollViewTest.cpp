// The circular list on its own: the ring's bounds and first contents, wrap-around at both ends of
// both directions, the slide after a release (slow, flick) and the snap onto the centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/DataForm.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "progression/CircularScrollView.h"
#include "progression/ListBank.h"
#include "support/TestDriver.h"

namespace ob::test {
namespace {

// A record that carries only its number, so a test can tell from a box which entry of the list it
// is showing.
struct Numbered : DataForm {
    explicit Numbered(int v) : value(v) {}
    int value;
};

// Value() gives -100 for a box without a record, which no record can equal because Build numbers
// them from 0. The cast relies on Build putting only Numbered records in the bank.
struct NumberContent : Copyable<NumberContent, ListContent> {
    int refreshed = 0;
    int Value() const { return contentData ? static_cast<const Numbered*>(contentData)->value : -100; }
    void Refresh() override { ++refreshed; }
};

// Build makes a ring, Drag and Settle move it frame by frame, and At and Content read back where a
// box is and what it shows. Tests that loop over cases rebuild inside one fixture, so they clear
// the records and destroy the old canvas themselves.
class Ring : public ::testing::Test {
protected:
    TestDriver driver;  // 540 x 960: the canvas is 1080 x 1920, half-size 540 x 960
    // The bank is filled with pointers into this vector, so it must not grow or be cleared while a
    // ring built on it is still in use.
    std::vector<Numbered> records;
    CircularScrollView* view = nullptr;
    std::vector<const DataForm*> stops;

    // Appends to `records`: a second call for eight contents without clearing first would leave
    // sixteen, numbered 0 to 7 twice. `align` switches the snap onto the centre on or off.
    void Build(int boxes, int contents, CircularScrollView::Direction dir, int centred = 0, bool align = true) {
        for (int i = 0; i < contents; ++i) records.emplace_back(i);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform* rt = RectTransform::Create("List", canvas);
        auto* bank = rt->gameObject()->AddComponent<ListBank>();
        std::vector<const DataForm*> list;
        // Addresses are taken only once the loop above has added every record, since a growing
        // vector moves its elements.
        for (const Numbered& r : records) list.push_back(&r);
        bank->SetListBank(list);
        view = rt->gameObject()->AddComponent<CircularScrollView>();
        view->direction = dir;
        view->alignMiddle = align;
        view->listBank = bank;
        view->centeredContentID = centred;
        for (int i = 0; i < boxes; ++i) {
            RectTransform* b = RectTransform::Create("Box" + std::to_string(i), rt->gameObject());
            auto* box = b->gameObject()->AddComponent<ListBox>();
            box->_content = b->gameObject()->AddComponent<NumberContent>();
            box->_listBank = bank;
            view->boxList.push_back(box);
        }
        // Added before Init because Init itself reports the centred box, and that first report
        // would otherwise be missed.
        view->OnScrollStopEventListener.Add([this](const DataForm* d) { stops.push_back(d); });
        view->Init();
    }
    // The distance between neighbouring boxes along the scrolling axis. Dividing by it in At lets
    // both directions share the same expected numbers.
    float Unit() const { return view->vertical() ? view->unitPos_L().y : view->unitPos_L().x; }
    ListBox* Box(int i) const { return view->boxList[static_cast<size_t>(i)]; }
    float At(int i) const { return Box(i)->AxisPosition() / Unit(); }  // in units
    int Content(int i) const { return static_cast<NumberContent*>(Box(i)->_content)->Value(); }
    // The number of frames is read once, before stepping. A snap that starts as a slide ends sets
    // a new count, so slide and snap each need their own wait.
    void Settle() { driver.Step(view->slidingFramesLeft()); }
    // A drag of `units` along the axis in one movement (screen pixels are half reference units).
    void Drag(float units, int moves = 1) {
        PointerEventData e;
        e.position = {270, 480};
        view->OnBeginDrag(e);
        // Two units in four moves on a horizontal ring give 2 * 270 * 0.5 / 4 = 67.5 pixels a
        // move, which is 135 reference units or half a box step. Positive values go right or up.
        const float px = units * Unit() * 0.5f / static_cast<float>(moves);
        for (int i = 0; i < moves; ++i) {
            e.delta = view->vertical() ? Vec2{0, px} : Vec2{px, 0};
            e.position += e.delta;
            view->OnDrag(e);
            // One frame per movement makes `moves` the duration of the drag as well, so the same
            // distance in fewer moves is a faster drag.
            driver.Step();
        }
        view->OnEndDrag(e);
    }
};

using Dir = CircularScrollView::Direction;

TEST_F(Ring, BoundsFollowTheNumberOfBoxes) {
    struct Case {
        int boxes;
        float bound;
    };
    // The bound is (boxes + 1) / 2 units: (5 + 1) / 2 = 3 and (4 + 1) / 2 = 2.5. The unit itself
    // stays 270 whatever the number of boxes.
    for (Case c : {Case{5, 3}, Case{4, 2.5f}, Case{3, 2}, Case{7, 4}}) {
        SCOPED_TRACE(c.boxes);
        records.clear();
        Build(c.boxes, 8, Dir::Horizontal);
        EXPECT_FLOAT_EQ(view->unitPos_L().x, 270);
        EXPECT_FLOAT_EQ(view->upperBoundPos_L().x / 270, c.bound);
        EXPECT_FLOAT_EQ(view->lowerBoundPos_L().x / 270, -c.bound);
        // The view's parent is the canvas, the root of everything Build created for this case. A
        // frame passes before the next ring is built.
        GameObject::Destroy(view->gameObject()->parent());
        driver.Step();
    }
}

TEST_F(Ring, FirstContentsCentreTheChosenOneAndRepeatAShortList) {
    struct Case {
        int contents;
        int centred;
        std::vector<int> shown;
    };
    // Box i shows content (centred + i - 2) modulo the number of contents. With three contents and
    // 0 centred, box 0 gets -2 modulo 3 = 1, and the row reads 1 2 0 1 2.
    const std::vector<Case> cases = {
        {8, 0, {6, 7, 0, 1, 2}},  {8, 5, {3, 4, 5, 6, 7}},
        {8, -1, {5, 6, 7, 0, 1}},  // -1 puts the last content in the middle
        {3, 0, {1, 2, 0, 1, 2}},   // fewer contents than boxes: repeated around the ring
        {1, 0, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.contents) + "/" + std::to_string(c.centred));
        records.clear();
        // Reports from the previous case point at the records just cleared, and the count below
        // expects this ring's report alone.
        stops.clear();
        Build(5, c.contents, Dir::Vertical, c.centred);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Content(i), c.shown[static_cast<size_t>(i)]) << "box " << i;
        EXPECT_EQ(At(2), 0) << "the middle box starts at the centre";
        EXPECT_NEAR(At(0), 2, 1e-5) << "vertical lists start at the top";
        ASSERT_EQ(stops.size(), 1u) << "Init reports the centred box";
        EXPECT_EQ(static_cast<const Numbered*>(stops[0])->value, c.shown[2]);
        EXPECT_GT(Box(2)->transform().localScale.x, Box(1)->transform().localScale.x);
        EXPECT_NEAR(Box(2)->transform().localScale.x, 1.32f, 1e-5) << "the centre box is drawn larger";
        GameObject::Destroy(view->gameObject()->parent());
        driver.Step();
    }
}

TEST_F(Ring, ABoxPassingAnEndJumpsOneUnitBeyondTheOtherEndWithTheNeighbouringContent) {
    // Five boxes at -2..2 units showing 6 7 0 1 2 (low IDs at the top / at the left).
    struct Case {
        Dir dir;
        float drag;
        int wrapped;
        float at;
        int content;
    };
    // The ring is five units long, so a wrap shifts a box by five: -2 - 0.8 = -2.8 becomes 2.2. A
    // drag shorter than one unit takes just one box over an end.
    const std::vector<Case> cases = {
        {Dir::Horizontal, -0.8f, 0, 2.2f, 3},  // left end leaves: the next content, at the right
        {Dir::Horizontal, 0.8f, 4, -2.2f, 5},  // right end leaves: the previous content, at the left
        {Dir::Vertical, 0.8f, 0, -2.2f, 3},    // top leaves upward: the next content, at the bottom
        {Dir::Vertical, -0.8f, 4, 2.2f, 5},    // bottom leaves: the previous content, at the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.dir)) + " " + std::to_string(c.drag));
        records.clear();
        Build(5, 8, c.dir, 0, false);
        Settle();
        PointerEventData e;
        // No OnEndDrag follows, so no slide is added and the positions differ from the start by
        // the drag alone.
        view->OnBeginDrag(e);
        e.delta = c.dir == Dir::Vertical ? Vec2{0, c.drag * Unit() * 0.5f} : Vec2{c.drag * Unit() * 0.5f, 0};
        view->OnDrag(e);
        driver.Step();
        EXPECT_NEAR(At(c.wrapped), c.at, 1e-4);
        EXPECT_EQ(Content(c.wrapped), c.content);
        for (int i = 0; i < 5; ++i)
            if (i != c.wrapped) {
                EXPECT_NEAR(At(i), static_cast<float>(c.dir == Dir::Vertical ? 2 - i : i - 2) + c.drag, 1e-4);
            }
        GameObject::Destroy(view->gameObject()->parent());
        driver.Step();
    }
}

TEST_F(Ring, ContentsStayInOrderAcrossManyWraps) {
    Build(5, 8, Dir::Horizontal, 0, false);
    Settle();
    Drag(-7, 14);  // seven units left in small steps: seven wraps at the left end
    Settle();
    // Sorted by position, the boxes show consecutive contents around the centred one.
    std::vector<std::pair<float, int>> row;
    // After the wraps the box index no longer tells the place in the row, hence the sort by
    // position. The slide after the release has moved the row further too, so only spacing and
    // order are checked.
    for (int i = 0; i < 5; ++i) row.emplace_back(At(i), Content(i));
    std::sort(row.begin(), row.end());
    for (size_t i = 1; i < row.size(); ++i) {
        EXPECT_NEAR(row[i].first - row[i - 1].first, 1, 1e-3);
        EXPECT_EQ(row[i].second, (row[i - 1].second + 1) % 8);
    }
}

TEST_F(Ring, AnEvenHorizontalRingWrapsItsFirstBoxOnTheFirstSnapFrame) {
    Build(4, 8, Dir::Horizontal, 0);
    // Box 0 starts at -2.5 units, past the -2.2 change-side bound.
    EXPECT_NEAR(At(0), -2.5f, 1e-5);
    // Read before the step, because the expected content of the wrapped box is derived from what
    // box 3 shows now.
    const int last = Content(3);
    // A single frame instead of Settle: the wrap has to happen as the snap begins, not somewhere
    // along its way.
    driver.Step();
    EXPECT_GT(At(0), At(3)) << "box 0 went to the right end";
    EXPECT_EQ(Content(0), (last + 1) % 8) << "with the content after box 3";
}

// The slow drag moves 0.4 / 20 = 0.02 units a frame and the flick 1.6 / 4 = 0.4. The divisions of
// 35 drop the fraction, so 8.75 becomes 8 and 17.5 becomes 17.
TEST_F(Ring, AReleaseSlidesThenSnapsExactlyOntoTheCentre) {
    struct Case {
        const char* name;
        float units;
        int moves;
        int slideFrames;
    };
    // 35 frames by default: a slow release slides 35 / 4, a flick 35 / 2 frames, then the snap runs 35.
    for (Case c : {Case{"slow", 0.4f, 20, 8}, Case{"flick", 1.6f, 4, 17}}) {
        SCOPED_TRACE(c.name);
        records.clear();
        Build(5, 8, Dir::Vertical);
        Settle();
        // Drops the report made by Init, so that what is counted below comes from the release.
        stops.clear();
        Drag(c.units, c.moves);
        EXPECT_TRUE(view->needToAlignToCenter());
        EXPECT_EQ(view->slidingFramesLeft(), c.slideFrames);
        // Stops one frame short of the slide's end, where the report must still be absent.
        driver.Step(c.slideFrames - 1);
        EXPECT_TRUE(stops.empty()) << "no report while sliding";
        driver.Step();
        ASSERT_EQ(stops.size(), 1u) << "the snap starts on the slide's last frame and reports once";
        EXPECT_EQ(view->slidingFramesLeft(), 35);
        Settle();
        ListBox* centred = view->GetCenteredBox();
        EXPECT_NEAR(centred->AxisPosition(), 0, 1e-3) << "a box ends exactly at the centre";
        EXPECT_EQ(stops[0], centred->Data()) << "the reported record is the one now centred";
        // Checked again after the snap has run out: arriving at the centre adds no second report.
        EXPECT_EQ(stops.size(), 1u);
        GameObject::Destroy(view->gameObject()->parent());
        driver.Step();
    }
}

// The flick's last movement is 2.0 / 4 = 0.5 units, so it slides 2.5 units in 70 frames. The same
// distance in 20 moves ends with 0.1 a frame and slides only that 0.1 in 35 frames, so length
// alone does not make a flick.
TEST_F(Ring, AFlickSlidesFiveTimesTheLastMovementTwiceAsLong) {
    // Without snapping the slide runs to its end and covers exactly its distance.
    struct Case {
        const char* name;
        float units;
        int moves;
        float slide;
        int frames;
    };
    for (Case c : {Case{"slow", 0.6f, 20, 0.03f, 35}, Case{"flick", 2.0f, 4, 2.5f, 70},
                   Case{"long but slow", 2.0f, 20, 0.1f, 35}}) {
        SCOPED_TRACE(c.name);
        records.clear();
        Build(7, 12, Dir::Horizontal, 0, false);
        Settle();
        Drag(c.units, c.moves);
        const float before = At(3);
        EXPECT_EQ(view->slidingFramesLeft(), c.frames);
        driver.Step(c.frames);
        EXPECT_EQ(view->slidingFramesLeft(), 0);
        // In the flick case box 3 goes from 2 to 4.5, which the ring turns into -2.5. The raw
        // difference of -4.5 plus 7 gives back the 2.5 that was slid.
        float moved = At(3) - before;
        while (moved < -3.5f) moved += 7;  // box 3 may have wrapped around the seven-unit ring
        while (moved > 3.5f) moved -= 7;
        EXPECT_NEAR(moved, c.slide, 1e-3);
        GameObject::Destroy(view->gameObject()->parent());
        driver.Step();
    }
}

TEST_F(Ring, ANewTouchStopsASlideAndUnitMovesDoNotSnap) {
    Build(5, 8, Dir::Horizontal);
    Settle();
    Drag(1.6f, 4);
    // Three frames into a slide of 17, so the touch that follows lands while the row is still
    // moving.
    driver.Step(3);
    PointerEventData e;
    view->OnBeginDrag(e);
    EXPECT_EQ(view->slidingFramesLeft(), 0) << "a touch stops the row at once";
    const float at = At(0);
    driver.Step(5);
    EXPECT_EQ(At(0), at);

    GameObject::Destroy(view->gameObject()->parent());
    driver.Step();
    records.clear();
    stops.clear();
    Build(5, 8, Dir::Horizontal);
    Settle();
    stops.clear();
    // Taken before the move, since the expected ID is relative to it. Adding 7 modulo 8 steps back
    // by one without going negative: 0 becomes 7.
    const int centred = view->GetCenteredContentID();
    view->MoveOneUnitUp();
    Settle();
    EXPECT_TRUE(stops.empty()) << "no snap report after a unit move";
    EXPECT_EQ(view->GetCenteredContentID(), (centred + 7) % 8) << "one unit right brings the previous content";
    EXPECT_NEAR(view->GetCenteredBox()->AxisPosition(), 0, 1e-3);
}

// All boxes are reset before any is counted, so a count of exactly 1 also shows that building the
// ring asks for no refresh and that one box's reset does not reach another.
TEST_F(Ring, ResettingAsksTheContentToShowItsRecordAgain) {
    Build(5, 8, Dir::Vertical);
    for (ListBox* b : view->boxList) b->Resetting();
    for (ListBox* b : view->boxList) EXPECT_EQ(static_cast<NumberContent*>(b->_content)->refreshed, 1);
}

}  // namespace
}  // namespace ob::test
