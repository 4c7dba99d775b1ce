#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask2D.h"

namespace ob::test {
namespace {

// Records every event it gets, as "name:event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    explicit Recorder(std::vector<std::string>* log) : _log(log) {}
    void OnPointerDown(PointerEventData& d) override { Add("down", d); }
    void OnPointerUp(PointerEventData& d) override { Add("up", d); }
    void OnPointerClick(PointerEventData& d) override { Add("click", d); }
    void OnBeginDrag(PointerEventData& d) override { Add("begin", d); }
    void OnDrag(PointerEventData& d) override { Add("drag", d); }
    void OnEndDrag(PointerEventData& d) override { Add("end", d); }

private:
    void Add(const char* what, const PointerEventData& d) {
        _log->push_back(gameObject()->name + ":" + what + (d.pointerId ? "#" + std::to_string(d.pointerId) : ""));
    }
    std::vector<std::string>* _log;
};

class EventSystemTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    Image* Target(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos = {}) {
        Image* img = MakeImage(name, parent, size, pos);
        img->gameObject()->AddComponent<Recorder>(&log);
        return img;
    }
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, ClickGoesToTheFrontMostOfOverlappingPanels) {
    Target("Back", canvas->gameObject(), {600, 600});
    Image* front = Target("Front", canvas->gameObject(), {300, 300}, {100, 0});
    Step();
    Tap(Screen({150, 0}));  // inside both: the later sibling is on top
    EXPECT_EQ(log, (std::vector<std::string>{"Front:down", "Front:up", "Front:click"}));
    log.clear();
    Tap(Screen({-200, 0}));  // only the back panel is there
    EXPECT_EQ(log, (std::vector<std::string>{"Back:down", "Back:up", "Back:click"}));
    log.clear();

    // Hidden, the front panel neither draws nor blocks.
    front->gameObject()->SetActive(false);
    Tap(Screen({150, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"Back:down", "Back:up", "Back:click"}));
}

TEST_F(EventSystemTest, ActivePanelBlocksButtonsUnderIt) {
    int clicks = 0;
    Image* buttonImage = MakeImage("Button", canvas->gameObject(), {200, 100});
    buttonImage->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    // A popup with a plain (handler-less) raycast image over the button.
    Image* popup = MakeImage("Popup", canvas->gameObject(), {800, 800}, {}, Color{0, 0, 0, 0.5f});
    Step();
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(engine().ScreenPointOf(*buttonImage->gameObject()));  // a covered button cannot be tapped

    popup->raycastTarget = false;  // a picture that lets touches through
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    popup->raycastTarget = true;

    // A canvas group that does not block lets touches through its whole subtree.
    popup->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 2);
    ASSERT_TRUE(engine().ScreenPointOf(*buttonImage->gameObject()));
}

TEST_F(EventSystemTest, HigherSortOrderCanvasIsOnTop) {
    Canvas* top = MakeCanvas("Top", 10);
    Target("Low", canvas->gameObject(), {400, 400});
    Target("High", top->gameObject(), {400, 400});
    // Created later but sorted below: still under the "Top" canvas.
    Canvas* under = MakeCanvas("Under", -5);
    Target("Lowest", under->gameObject(), {400, 400});
    Step();
    Tap(Screen({0, 0}));
    EXPECT_EQ(log.front(), "High:down");
}

TEST_F(EventSystemTest, ClickOnlyOnReleaseInsideAfterPressInside) {
    Target("A", canvas->gameObject(), {200, 200}, {-300, 0});
    Target("B", canvas->gameObject(), {200, 200}, {300, 0});
    Step();
    // Press on A, release on B: A gets down and up, nobody a click.
    Down(Screen({-300, 0}));
    Step();
    Move(Screen({0, 0}));
    Up(Screen({300, 0}));
    Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:click"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:click"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:up"), 1);
    log.clear();

    // Press outside, release on B: no click either.
    Down(Screen({0, 600}));
    Step();
    Up(Screen({300, 0}));
    Step();
    EXPECT_TRUE(log.empty());

    // Leaving and coming back before the release still clicks.
    Down(Screen({300, 0}));
    Step();
    Move(Screen({0, 0}));
    Step();
    Move(Screen({300, 10}));
    Up(Screen({300, 10}));
    Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "B:click"), 1);
}

TEST_F(EventSystemTest, TwoPointersAreHeldAtOnce) {
    Target("Left", canvas->gameObject(), {300, 300}, {-300, -600});
    Target("Right", canvas->gameObject(), {300, 300}, {300, -600});
    Step();
    Down(Screen({-300, -600}), 1);
    Step();
    Down(Screen({300, -600}), 2);
    Step();
    Up(Screen({-300, -600}), 1);
    Step();
    Up(Screen({300, -600}), 2);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Left:down#1", "Right:down#2", "Left:up#1", "Left:click#1", "Right:up#2",
                                             "Right:click#2"}));
    // Both held in the same frame also works.
    log.clear();
    Down(Screen({-300, -600}), 3);
    Down(Screen({300, -600}), 4);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Left:down#3", "Right:down#4"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstParentWithAHandler) {
    Image* panel = Target("Panel", canvas->gameObject(), {600, 600});
    MakeImage("Icon", panel->gameObject(), {100, 100});  // no handler of its own
    Step();
    Tap(Screen({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:down", "Panel:up", "Panel:click"}));
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndCancelsAPressBelow) {
    // A drag handler (like a scroll view) with a button-like child.
    Image* list = Target("List", canvas->gameObject(), {800, 800});
    list->gameObject()->GetComponent<Recorder>()->SetEnabled(true);
    Image* item = MakeImage("Item", list->gameObject(), {200, 200});
    int clicks = 0;
    item->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    Step();
    Down(Screen({0, 0}));
    Step();
    Move(Screen({0, 8}));  // 8 screen pixels: below the threshold of 10
    Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "List:begin"), 0);
    Move(Screen({0, 60}));
    Step();
    Up(Screen({0, 60}));
    Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "List:begin"), 1);
    EXPECT_GE(std::count(log.begin(), log.end(), "List:drag"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "List:end"), 1);
    EXPECT_EQ(clicks, 0);  // the drag took the touch from the button
}

TEST_F(EventSystemTest, ClippedPartsOfAScrolledListCannotBeTouched) {
    RectTransform* viewport = MakeRect("Viewport", canvas->gameObject(), {400, 400});
    viewport->gameObject()->AddComponent<RectMask2D>();
    Target("Entry", viewport->gameObject(), {200, 200}, {0, 200});  // half outside the viewport
    Step();
    Tap(Screen({0, 150}));
    EXPECT_EQ(log.size(), 3u);
    log.clear();
    Tap(Screen({0, 250}));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, ScreenLocatorTapsTheCentreOfReachableObjects) {
    Image* button = MakeImage("Button", canvas->gameObject(), {200, 100}, {100, 200});
    int clicks = 0;
    button->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    MakeImage("Label", button->gameObject(), {100, 50});  // a child covering the centre is fine
    Step();
    auto p = engine().ScreenPointOf(*button->gameObject());
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 320, 0.01f);
    EXPECT_NEAR(p->y, 580, 0.01f);
    EXPECT_TRUE(driver->Tap("Canvas/Button"));
    EXPECT_EQ(clicks, 1);
    button->gameObject()->SetActive(false);
    EXPECT_FALSE(engine().ScreenPointOf(*button->gameObject()));
    EXPECT_FALSE(driver->Tap("Canvas/Button"));
}

TEST_F(EventSystemTest, DestroyingThePressedObjectDuringItsClickIsSafe) {
    Image* a = MakeImage("A", canvas->gameObject(), {200, 200});
    auto* b = a->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick.Add([&] {
        ++clicks;
        a->gameObject()->SetActive(false);
        GameObject::Destroy(a->gameObject());
    });
    Step();
    Tap(Screen({0, 0}));
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ob::test
