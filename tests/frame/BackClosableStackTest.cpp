#include "frame/BackClosableStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestDriver.h"

namespace ob {
namespace {

std::vector<std::string> g_calls;

// A panel that closes itself on the back key (or refuses, when `closes` is false).
class Panel : public BackClosePanel {
public:
    std::string id;
    bool closes = true;
    bool GetCloseInput() override {
        g_calls.push_back(id + ":close");
        if (!closes) return false;
        gameObject()->SetActive(false);
        return true;
    }
    bool IsOpened() override { return gameObject()->activeSelf(); }
    void ResetWhenFrontStackClosed() override { g_calls.push_back(id + ":reset"); }
};

struct StackFixture : ::testing::Test {
    test::TestDriver d;
    BackClosableStack stack;
    Panel* Make(const std::string& id) {
        auto* p = GameObject::Create(id)->AddComponent<Panel>();
        p->id = id;
        stack.PushBackCloseStack(p, false);
        return p;
    }
    StackFixture() { g_calls.clear(); }
};

TEST_F(StackFixture, ClosedTopIsSkippedAndThePanelBelowIsTold) {
    Make("A");
    Panel* b = Make("B");
    Panel* c = Make("C");
    c->gameObject()->SetActive(false);  // closed by its own button
    stack.PopBackCloseStack();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B:close", "A:reset"}));
    EXPECT_FALSE(b->IsOpened());
    EXPECT_EQ(stack.Count(), 1u);
}

TEST_F(StackFixture, EveryPanelClosedEmptiesTheStackQuietly) {
    Make("A")->gameObject()->SetActive(false);
    Make("B")->gameObject()->SetActive(false);
    stack.PopBackCloseStack();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(stack.IsEmptyStack());
}

TEST_F(StackFixture, RefusingPanelStopsTheWalk) {
    Make("A");
    Make("B")->closes = false;
    stack.PopBackCloseStack();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B:close"}));
    EXPECT_EQ(stack.Count(), 2u);
}

TEST_F(StackFixture, SamePanelTwiceAndDestroyedPanels) {
    Panel* a = Make("A");
    stack.PushBackCloseStack(a, true);
    Panel* b = Make("B");
    GameObject::Destroy(b->gameObject());
    d.Step();  // b is gone; its entry counts as closed
    stack.PopBackCloseStack();
    // A stands twice: the first entry handles the key, the second is found closed and dropped.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A:close"}));
    EXPECT_TRUE(stack.IsEmptyStack());
}

TEST_F(StackFixture, TraceDropsOnlyClosedEntriesFromTheTop) {
    Panel* a = Make("A");
    Make("B")->gameObject()->SetActive(false);
    stack.TraceStackForPanelClose();
    EXPECT_EQ(stack.Count(), 1u);
    a->gameObject()->SetActive(false);
    stack.TraceStackForPanelClose();
    EXPECT_TRUE(stack.IsEmptyStack());
    stack.TraceStackForPanelClose();  // empty: nothing to do
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
}  // namespace ob
