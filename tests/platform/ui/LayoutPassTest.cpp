// The layout pass lays out only what changed: after every kind of change the rectangles are those
// a pass over everything gives, and an unchanged frame lays out only the fitted and grouped
// elements (which follow their content without marks).
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/render/Font.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Text.h"
#include "support/LayoutCheck.h"

namespace ob::test {
namespace {

// Holds one scene that mixes the ways in which a rectangle can depend on others: Panel with fixed
// and stretched descendants, List with a group and a fitter, and Other as a separate place to move
// things to.
class LayoutPassTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        GameObject* c = canvas->gameObject();
        panel = MakeRect("Panel", c, {600, 400}, {0, 200});
        corner = MakeRect("Corner", panel->gameObject(), {50, 50});
        // Anchored to a single point, Panel's top-right corner: a resize of Panel moves Corner but
        // does not change its size.
        corner->SetAnchors({1, 1}, {1, 1});
        badge = MakeRect("Badge", corner->gameObject(), {10, 10});
        badge->Stretch();
        fill = MakeRect("Fill", panel->gameObject(), {0, 0});
        fill->Stretch(10, 10, 10, 10);
        deep = MakeRect("Deep", fill->gameObject(), {0, 0});
        // The anchors span the lower half of Fill and the size delta of zero adds nothing, so
        // Deep's size follows Fill's directly.
        deep->SetAnchors({0, 0}, {1, 0.5f});
        deep->SetSizeDelta({0, 0});
        leaf = MakeRect("Leaf", deep->gameObject(), {20, 20});
        // Pinned to Deep's lower right corner, so Leaf's place depends on a chain of three resized
        // ancestors.
        leaf->SetAnchors({1, 0}, {1, 0});
        list = MakeRect("List", c, {400, 100}, {0, -300});
        list->SetPivot({0.5f, 1});
        list->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 10;
        list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        first = MakeRect("First", list->gameObject(), {200, 60});
        label = MakeRect("Label", list->gameObject(), {380, 40});
        text = label->gameObject()->AddComponent<Text>();
        text->text = "One";
        text->fontSize = 30;
        // This fitter sits inside a list that has its own, so a longer text must first grow the
        // label and then the list around it.
        label->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        last = MakeRect("Last", list->gameObject(), {100, 50});
        other = MakeRect("Other", c, {300, 300}, {0, -700});
        // Two frames: the first takes up the new elements and the second runs with nothing
        // changed, so a test starts from a settled layout and a settled count.
        Step(2);
    }

    Canvas* canvas = nullptr;
    // Without a value until SetUp assigns them.
    RectTransform *panel, *corner, *badge, *fill, *deep, *leaf, *list, *first, *label, *last, *other;
    Text* text = nullptr;
};

TEST_F(LayoutPassTest, EveryChangeEndsWhereAWholePassPutsIt) {
    // Without a font only the text case is left out; the other cases do not depend on measured
    // text.
    const bool haveFont = Font::GetDefault(20) != nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in order on the same scene, and each starts from what the earlier ones left.
    // Some depend on that: "shown again" needs Fill hidden by the case before it, and "group on"
    // needs the group switched off. Moving or removing a case can make a later one change nothing,
    // which fails the test.
    const Case cases[] = {
        {"anchor",
         [&] {
             corner->SetAnchors({0, 1}, {0, 1});
         }},
        {"stretched anchors",
         [&] {
             deep->SetAnchorMax({1, 0.8f});
         }},
        {"lower anchor",
         [&] {
             deep->SetAnchorMin({0.2f, 0});
         }},
        {"size",
         [&] {
             corner->SetSizeDelta({80, 30});
         }},
        {"parent resize",
         [&] {
             panel->SetSizeDelta({700, 500});
         }},
        {"pivot",
         [&] {
             panel->SetPivot({0, 0});
         }},
        {"offsets",
         [&] {
             fill->SetOffsetMin({40, 30});
         }},
        {"size with anchors", [&] { panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500); }},
        {"reparent keeping the world place", [&] { corner->transform().SetParent(&other->transform(), true); }},
        {"reparent at the local place", [&] { leaf->transform().SetParent(&panel->transform(), false); }},
        {"reparent a stretched element", [&] { deep->transform().SetParent(&other->transform(), false); }},
        {"resize while hidden",
         [&] {
             // Fill is inactive while its parent changes size; the next case shows it again and
             // checks that it takes up the size it missed.
             fill->gameObject()->SetActive(false);
             panel->SetSizeDelta({640, 300});
         }},
        {"shown again", [&] { fill->gameObject()->SetActive(true); }},
        {"deactivate in a list", [&] { first->gameObject()->SetActive(false); }},
        {"activate in a list", [&] { first->gameObject()->SetActive(true); }},
        {"sibling order", [&] { last->transform().SetAsFirstSibling(); }},
        {"new child in a list",
         [&] {
             MakeRect("New", list->gameObject(), {120, 70});
         }},
        {"copy", [&] { GameObject::Instantiate(*panel->gameObject(), other->gameObject()); }},
        {"text grows its fitted box", [&] { text->SetText("One\nTwo\nThree"); }},
        {"group off, then child resized",
         [&] {
             // With the group off, First's new size must not push its siblings; the next case
             // switches the group on again, which has to place them anew.
             list->GetComponent<VerticalLayoutGroup>()->SetEnabled(false);
             first->SetSizeDelta({250, 90});
         }},
        {"group on", [&] { list->GetComponent<VerticalLayoutGroup>()->SetEnabled(true); }},
    };
    for (const Case& k : cases) {
        // Compared as std::string, because == on two char pointers would compare addresses.
        if (!haveFont && std::string(k.what) == "text grows its fitted box") continue;
        const std::vector<RectState> before = RectStates(engine());
        k.change();
        Step();
        const std::vector<RectState> drawn = RectStates(engine());
        // Guards the comparison below: a change that moved nothing would match a whole pass
        // without proving anything.
        EXPECT_TRUE(before != drawn) << k.what << ": the change moved nothing";
        // An empty string means that the partial pass left no rectangle different from a whole
        // one.
        EXPECT_EQ(LayoutMismatch(engine()), "") << k.what;
    }
}

TEST_F(LayoutPassTest, AnUnchangedFrameLaysOutOnlyFittedAndGroupedElements) {
    UISystem* ui = UISystem::Existing();
    // List (group and fitter) and Label (fitter).
    EXPECT_EQ(ui->laidOutCount(), 2);
    Step();
    // The count belongs to the last pass and does not add up over frames, so it is 2 again after
    // another unchanged frame.
    EXPECT_EQ(ui->laidOutCount(), 2);
    // Moving an element is no layout; resizing lays out it and the children whose rectangle
    // depends on it: Corner's place (not its size) follows Panel's, so Badge, stretched in
    // Corner, stays; Fill's size follows, and so Deep's, and Leaf's place in Deep.
    panel->SetAnchoredPosition({30, 250});
    Step();
    EXPECT_EQ(ui->laidOutCount(), 2);
    panel->SetSizeDelta({620, 400});
    Step();
    EXPECT_EQ(ui->laidOutCount(), 2 + 5) << "Panel, Corner, Fill, Deep, Leaf";
    // Other has no children in this test, so only its own rectangle is added to the two.
    other->SetSizeDelta({310, 300});
    Step();
    EXPECT_EQ(ui->laidOutCount(), 2 + 1);
    // Low counts alone could also come from skipped work; this shows that the rectangles are still
    // right after all the changes above.
    EXPECT_EQ(LayoutMismatch(engine()), "");
}

}  // namespace
}  // namespace ob::test
