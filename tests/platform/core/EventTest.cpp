/*
 * Checks how an event keeps its listeners and calls them in the order they were added, with
 * removal by id or by object and method. Listeners write to local logs or counters, so each test
 * compares what ran, and in what order, after one or more Invoke calls. The harder cases change
 * the list from inside a listener: removals count at once, additions wait for the next Invoke.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ob {
namespace {

struct Listener {
    std::vector<int>* seen;
    void OnValue(int v) { seen->push_back(v); }
};

TEST(Event, AddRemoveClearInvoke) {
    Event<int> e;
    std::vector<int> seen;
    Listener l{&seen};
    ListenerId id = e.Add([&](int v) { seen.push_back(v * 10); });
    e.Add(&l, &Listener::OnValue);
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{10, 1}));
    EXPECT_TRUE(e.Remove(id));
    EXPECT_FALSE(e.Remove(id));
    // Only the member listener is left, so this adds a plain 2 and no 20.
    e.Invoke(2);
    EXPECT_TRUE(e.Remove(&l, &Listener::OnValue));
    e.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{10, 1, 2}));
    e.Add([&](int v) { seen.push_back(v); });
    e.Clear();
    e.Invoke(4);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(e.Empty());
}

TEST(Event, MemberRemovalMatchesObjectAndMethod) {
    Event<int> e;
    std::vector<int> a, b;
    Listener la{&a}, lb{&b};
    e.Add(&la, &Listener::OnValue);
    e.Add(&lb, &Listener::OnValue);
    e.Remove(&la, &Listener::OnValue);
    e.Invoke(7);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b, (std::vector<int>{7}));
}

TEST(Event, ChangesDuringInvokeDoNotBreakTheWalk) {
    Event<> e;
    std::vector<std::string> log;
    // Declared before the lambdas and captured by reference, because Add returns an id only after
    // the lambda has been made.
    ListenerId second = 0;
    ListenerId self = 0;
    self = e.Add([&] {
        log.push_back("first");
        e.Remove(self);                          // removes itself
        e.Remove(second);                        // and a later one
        e.Add([&] { log.push_back("added"); });  // added: runs from the next invoke
    });
    second = e.Add([&] { log.push_back("second"); });
    e.Add([&] { log.push_back("third"); });
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"third", "added"}));
}

TEST(Event, ClearDuringInvokeStopsTheRest) {
    Event<> e;
    int calls = 0;
    e.Add([&] {
        ++calls;
        e.Clear();
    });
    e.Add([&] { ++calls; });
    // The first listener empties the list before the second is reached, and the next Invoke finds
    // nothing, so calls stays at 1.
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ob

namespace ob {
namespace {

TEST(Event, ClearRemovesEveryListener) {
    Event<> e;
    int calls = 0;
    for (int i = 0; i < 5; ++i) e.Add([&] { ++calls; });
    e.Clear();
    EXPECT_EQ(e.Count(), 0u);
    e.Invoke();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ob
