// Reference members and owned listeners across Instantiate: a copy points at its own parts,
// references outside the copied hierarchy stay, and listeners die with their owners.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

struct Tag : Copyable<Tag> {
    std::string id;
};

// Holds one reference for each case a copy must handle: its own object, a child, an outsider,
// itself, a component added later and a destroyed object, some of them inside a vector or a nested
// struct.
struct Wiring : Copyable<Wiring> {
    struct Parts {
        Ref<Tag> deepTag;
        Ref<GameObject> outside;
    };
    Ref<GameObject> root;
    Ref<GameObject> child;
    Ref<GameObject> outer;
    Ref<Wiring> self;
    Ref<Tag> laterTag;  // a component added to the template after this one
    Ref<GameObject> gone;
    std::vector<Ref<GameObject>> list;
    Parts parts;
};

// A copy constructor that fills its references in its body, and grows a vector past its
// capacity (the elements move while the copy is being made).
struct HandCopied : Copyable<HandCopied> {
    // Needed because declaring the copy constructor below removes the implicit default one.
    HandCopied() = default;
    HandCopied(const HandCopied& o) : Copyable(o) {
        target = o.target;
        // No reserve, so the vector reallocates several times and its references move to new
        // addresses in the middle of the copy.
        for (int i = 0; i < 40; ++i) grown.push_back(o.target);
    }
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> grown;
    // Left out of the copy constructor on purpose of the test: a copy gets this initial 7,
    // whatever the source holds.
    int notCopied = 7;
};

TEST(RefCopy, InsideRemappedOutsideKeptThroughNestedPartsVectorsAndStructs) {
    test::TestDriver d;
    GameObject* outside = GameObject::Create("Outside");
    GameObject* tmpl = GameObject::Create("Template");
    GameObject* child = GameObject::Create("Child", tmpl);
    GameObject* grandchild = GameObject::Create("Grand", child);
    GameObject* doomed = GameObject::Create("Doomed", tmpl);
    tmpl->SetActive(false);

    auto* w = tmpl->AddComponent<Wiring>();
    auto* deep = grandchild->AddComponent<Tag>();
    deep->id = "deep";
    w->root = tmpl;
    w->child = child;
    w->outer = outside;
    w->self = w;
    w->gone = doomed;
    // Mixes inside, outside and null entries; the copy must keep their number and positions and
    // change only the inside ones.
    w->list = {child, outside, nullptr, grandchild};
    w->parts.deepTag = deep;
    w->parts.outside = outside;
    // Sits on a child and is added after Wiring, so a remap that knew only the parts copied before
    // Wiring would miss it.
    auto* later = child->AddComponent<Tag>();
    later->id = "later";
    w->laterTag = later;
    GameObject::Destroy(doomed);
    d.Step();  // the destroyed part is freed: the reference to it is empty
    ASSERT_FALSE(w->gone);

    GameObject* copy = GameObject::Instantiate(*tmpl);
    auto* c = copy->GetComponent<Wiring>();
    ASSERT_NE(c, nullptr);
    GameObject* copyChild = copy->FindChild("Child");
    GameObject* copyGrand = copy->FindChild("Child/Grand");
    ASSERT_NE(copyChild, nullptr);
    ASSERT_NE(copyGrand, nullptr);

    EXPECT_EQ(c->root, copy);
    EXPECT_EQ(c->child, copyChild);
    EXPECT_EQ(c->outer, outside) << "outside the copied hierarchy: kept";
    EXPECT_EQ(c->self, c);
    EXPECT_EQ(c->laterTag, copyChild->GetComponent<Tag>());
    EXPECT_EQ(c->laterTag->id, "later");
    EXPECT_FALSE(c->gone);
    ASSERT_EQ(c->list.size(), 4u);
    EXPECT_EQ(c->list[0], copyChild);
    EXPECT_EQ(c->list[1], outside);
    EXPECT_EQ(c->list[2], nullptr);
    EXPECT_EQ(c->list[3], copyGrand);
    EXPECT_EQ(c->parts.deepTag, copyGrand->GetComponent<Tag>());
    EXPECT_EQ(c->parts.outside, outside);

    // The template is untouched, and a copy of the copy points at its own parts again.
    EXPECT_EQ(w->child, child);
    EXPECT_EQ(w->list[3], grandchild);
    // Copies the copy, so inside references must now move from the first copy's parts to the
    // second's, while the outsider stays the same through both generations.
    GameObject* second = GameObject::Instantiate(*copy);
    auto* c2 = second->GetComponent<Wiring>();
    EXPECT_EQ(c2->root, second);
    EXPECT_EQ(c2->parts.deepTag, second->FindChild("Child/Grand")->GetComponent<Tag>());
    EXPECT_EQ(c2->outer, outside);
}

TEST(RefCopy, ReferencesSetInAHandWrittenCopyAndMovedWhileCopyingAreRemapped) {
    test::TestDriver d;
    GameObject* tmpl = GameObject::Create("Template");
    GameObject* part = GameObject::Create("Part", tmpl);
    auto* h = tmpl->AddComponent<HandCopied>();
    h->target = part;
    // Differs from the default 7, so a plain member-by-member copy would show up as 1 in the check
    // below.
    h->notCopied = 1;

    GameObject* copy = GameObject::Instantiate(*tmpl);
    auto* c = copy->GetComponent<HandCopied>();
    GameObject* copyPart = copy->FindChild("Part");
    EXPECT_EQ(c->target, copyPart);
    ASSERT_EQ(c->grown.size(), 40u);
    for (const auto& r : c->grown) EXPECT_EQ(r, copyPart);
    EXPECT_EQ(c->notCopied, 7) << "the hand-written copy still decides what carries over";
}

TEST(RefCopy, ReferencesMadeOutsideACopyAreLeftAlone) {
    test::TestDriver d;
    GameObject* a = GameObject::Create("A");
    Ref<GameObject> r = a;
    Ref<GameObject> copy = r;
    std::vector<Ref<GameObject>> v{r, copy};
    // Copies the very object that the references point at. They are not part of it, so they stay
    // on the original instead of moving to the new object.
    GameObject::Instantiate(*a);  // unrelated copying does not touch them
    EXPECT_EQ(copy, a);
    EXPECT_EQ(v[1], a);
    GameObject::Destroy(a);
    d.Step();
    // Each copy of the reference empties by itself when the object is freed, including those
    // stored in the vector.
    EXPECT_EQ(r, nullptr);
    EXPECT_FALSE(v[0]);
}

// ---------------------------------------------------------------- listeners with owners

struct Counter : Copyable<Counter> {
    int calls = 0;
    void Hit() { ++calls; }
};

TEST(OwnedListener, SkippedAndDroppedOnceItsOwnerIsDestroyed) {
    Event<int> e;
    std::vector<std::string> log;
    // A bare Object is enough to own a listener; no GameObject or driver is needed, and reset()
    // destroys it at once.
    auto owner = std::make_unique<Object>();
    e.Add(owner.get(), [&](int v) { log.push_back("owned " + std::to_string(v)); });
    e.Add([&](int v) { log.push_back("free " + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(e.Count(), 2u);
    owner.reset();
    // The count drops before any further Invoke, so dead listeners are left out when counting and
    // not only when calling.
    EXPECT_EQ(e.Count(), 1u) << "a dead owner's listener no longer counts";
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"owned 1", "free 1", "free 2"}));
}

TEST(OwnedListener, MemberListenersOfEngineObjectsAreOwnedByThem) {
    test::TestDriver d;
    Event<> e;
    GameObject* go = GameObject::Create("Go");
    auto* counter = go->AddComponent<Counter>();
    // No owner is passed: for an engine object the target itself becomes the owner.
    e.Add(counter, &Counter::Hit);
    e.Invoke();
    EXPECT_EQ(counter->calls, 1);
    GameObject::Destroy(go);
    d.Step();
    EXPECT_TRUE(e.Empty());
    e.Invoke();  // would call into freed memory without the owner check
}

TEST(OwnedListener, OwnersDestroyedOrListenersChangedDuringInvoke) {
    Event<> e;
    std::vector<std::string> log;
    auto later = std::make_unique<Object>();
    auto self = std::make_unique<Object>();
    ListenerId third = 0;
    e.Add(self.get(), [&] {
        log.push_back("first");
        // The lambda goes on to use its captures after this line, so the event must keep the
        // function alive until the call returns, even with its owner gone.
        self.reset();   // its own owner goes while it runs
        later.reset();  // and the owner of a later one
        e.Remove(third);
        e.Add([&] { log.push_back("added"); });
    });
    e.Add(later.get(), [&] { log.push_back("second"); });
    third = e.Add([&] { log.push_back("third"); });
    e.Add([&] { log.push_back("fourth"); });
    e.Invoke();
    // "second" has lost its owner and "third" was removed by id, so both are skipped; "added"
    // waits for the next Invoke.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "fourth"}));
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"fourth", "added"}));
    EXPECT_EQ(e.Count(), 2u);
}

struct Relay : Copyable<Relay> {
    Event<> fired;
    int own = 0;

protected:
    void Awake() override {
        // The lambda holds this relay's address, so it is of use only to this relay. A copy gets
        // its own from its own Awake.
        fired.Add(this, [this] { ++own; });
    }
};

TEST(OwnedListener, CopiedListsFollowTheCopyInsideAndKeepWhatIsOutside) {
    test::TestDriver d;
    GameObject* outside = GameObject::Create("Outside");
    auto* outer = outside->AddComponent<Counter>();
    GameObject* tmpl = GameObject::Create("Template");
    auto* relay = tmpl->AddComponent<Relay>();  // awake: one function listener owned by itself
    auto* inner = GameObject::Create("Inner", tmpl)->AddComponent<Counter>();
    int unowned = 0;
    relay->fired.Add(inner, &Counter::Hit);  // a part of the template: rebound to the copy's part
    relay->fired.Add(outer, &Counter::Hit);  // outside: kept
    relay->fired.Add([&] { ++unowned; });    // no owner: kept

    // The copy's list takes over the listeners of inner, outer and the unowned lambda, and the
    // copy's Awake adds one: 3 + 1 = 4. The template's Awake lambda must not come along, since it
    // would count on the template's own and make five.
    GameObject* copy = GameObject::Instantiate(*tmpl);
    auto* copyRelay = copy->GetComponent<Relay>();
    auto* copyInner = copy->FindChild("Inner")->GetComponent<Counter>();
    EXPECT_EQ(copyRelay->own, 0);
    copyRelay->fired.Invoke();
    EXPECT_EQ(copyRelay->own, 1) << "its own Awake listener, not the template's";
    EXPECT_EQ(relay->own, 0);
    EXPECT_EQ(copyInner->calls, 1);
    EXPECT_EQ(inner->calls, 0);
    EXPECT_EQ(outer->calls, 1);
    EXPECT_EQ(unowned, 1);
    EXPECT_EQ(copyRelay->fired.Count(), 4u);

    relay->fired.Invoke();  // the template's own list is unchanged
    EXPECT_EQ(relay->own, 1);
    EXPECT_EQ(inner->calls, 1);
    EXPECT_EQ(copyInner->calls, 1);

    // Only the copy's Inner goes. The template's stays, and its count remains at 1 because the
    // copy's list no longer refers to it.
    GameObject::Destroy(copy->FindChild("Inner"));
    d.Step();
    copyRelay->fired.Invoke();
    EXPECT_EQ(copyRelay->fired.Count(), 3u) << "the copy's part is gone: its listener with it";
    EXPECT_EQ(inner->calls, 1);
}

}  // namespace
}  // namespace ob
