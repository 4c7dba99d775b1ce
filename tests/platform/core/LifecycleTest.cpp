// The order of component callbacks under activation, deactivation, destruction and additions
// made while the engine walks its objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Shared by all probes and by the cases, which add their own "--" markers between steps. It
// outlives each test, so whoever compares it must clear it first.
std::vector<std::string> g_trace;

// Writes "id:callback" to g_trace for each callback. The id is read when the callback runs, so
// renaming a probe changes only its later entries.
class Probe : public Copyable<Probe> {
public:
    // Shows up in a trace when Awake or OnEnable runs before the test has set an id.
    std::string id = "?";
    std::function<void(Probe&)> onUpdate;
    // Unlike onUpdate, this is not cleared after its call; a hook that must run once has to reset
    // it itself.
    std::function<void(Probe&)> onEnable;

protected:
    void Awake() override { g_trace.push_back(id + ":Awake"); }
    void OnEnable() override {
        g_trace.push_back(id + ":OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override { g_trace.push_back(id + ":Start"); }
    void Update() override {
        g_trace.push_back(id + ":Update");
        if (onUpdate) {
            // The hook is copied out and cleared before the call, so the running function is not
            // the member itself, and it may set a new onUpdate for the next frame without losing
            // it.
            auto f = onUpdate;
            onUpdate = nullptr;  // once
            f(*this);
        }
    }
    void LateUpdate() override { g_trace.push_back(id + ":LateUpdate"); }
    void OnDisable() override { g_trace.push_back(id + ":OnDisable"); }
    void OnDestroy() override { g_trace.push_back(id + ":OnDestroy"); }
};

// Adds a probe whose id is set before Awake runs (AddComponent calls Awake at once).
Probe* AddNamedProbe(GameObject* o, const std::string& id) {
    // On an inactive object AddComponent holds Awake back until SetActive(true), which leaves time
    // to set the id. The object always ends up active, and probes already on it get an extra
    // OnDisable and OnEnable from the switch, so cases that add a second one clear the trace
    // afterwards.
    o->SetActive(false);
    auto* p = o->AddComponent<Probe>();
    p->id = id;
    o->SetActive(true);
    return p;
}

struct LifecycleCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and made only
    // of letters, digits and underscores.
    const char* name;
    // Builds objects and performs the actions; returns after the last step it needs.
    std::function<void(test::TestDriver&)> run;
    std::vector<std::string> expected;
};

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, TraceMatches) {
    test::TestDriver driver;
    // Drops what earlier tests left behind. The comparison below runs while the driver is still
    // alive, so callbacks caused by its teardown cannot get into it.
    g_trace.clear();
    GetParam().run(driver);
    EXPECT_EQ(g_trace, GetParam().expected);
}

const LifecycleCase kCases[] = {
    {"AddToActiveObject",
     [](test::TestDriver& d) {
         // Awake, OnEnable and Start appear once, while Update and LateUpdate repeat for each of
         // the two steps.
         AddNamedProbe(GameObject::Create("a"), "A");
         d.Step();
         d.Step();
     },
     {"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate", "A:Update", "A:LateUpdate"}},

    {"AddToInactiveObjectWaitsForActivation",
     [](test::TestDriver& d) {
         GameObject* o = GameObject::Create("a");
         o->SetActive(false);
         // The id can be set after AddComponent here, because Awake has not run yet. The Step that
         // follows adds nothing to the trace, not even Awake.
         o->AddComponent<Probe>()->id = "A";
         d.Step();
         g_trace.push_back("--activate");
         o->SetActive(true);
         d.Step();
     },
     {"--activate", "A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}},

    {"DisabledComponentAwakesButDoesNotEnable",
     [](test::TestDriver& d) {
         GameObject* o = GameObject::Create("a");
         o->SetActive(false);
         Probe* p = o->AddComponent<Probe>();
         p->id = "A";
         // Disabling the component holds back OnEnable, Start and the updates but not Awake, which
         // still comes when the object is activated. The rest follows after SetEnabled(true).
         p->SetEnabled(false);
         o->SetActive(true);
         d.Step();
         g_trace.push_back("--enable");
         p->SetEnabled(true);
         d.Step();
     },
     {"A:Awake", "--enable", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}},

    {"DeactivatingParentDisablesChildrenParentFirst",
     [](test::TestDriver& d) {
         GameObject* parent = GameObject::Create("p");
         GameObject* child = GameObject::Create("c", parent);
         AddNamedProbe(parent, "P");
         AddNamedProbe(child, "C");
         d.Step();
         g_trace.clear();
         // Only the parent's own flag changes. The child keeps its flag, so it is disabled along
         // with the parent and comes back with it. Start is missing from the second half because
         // both probes have already started.
         parent->SetActive(false);
         d.Step();
         g_trace.push_back("--reactivate");
         parent->SetActive(true);
         d.Step();
     },
     {"P:OnDisable", "C:OnDisable", "--reactivate", "P:OnEnable", "C:OnEnable", "P:Update", "C:Update", "P:LateUpdate",
      "C:LateUpdate"}},

    {"InactiveChildStaysDisabledWhenParentActivates",
     [](test::TestDriver& d) {
         GameObject* parent = GameObject::Create("p");
         parent->SetActive(false);
         GameObject* child = GameObject::Create("c", parent);
         // The child's own flag is off, so activating the parent does not reach it, and C does not
         // even get Awake.
         child->SetActive(false);
         parent->AddComponent<Probe>()->id = "P";
         child->AddComponent<Probe>()->id = "C";
         parent->SetActive(true);
         d.Step();
     },
     {"P:Awake", "P:OnEnable", "P:Start", "P:Update", "P:LateUpdate"}},

    {"ActivatedDuringUpdateEnablesAtOnceStartsNextFrame",
     [](test::TestDriver& d) {
         // b is created before a, yet B updates after A in the expected frame: the age of the
         // objects does not set the order.
         GameObject* b = GameObject::Create("b");
         b->SetActive(false);
         b->AddComponent<Probe>()->id = "B";
         Probe* a = AddNamedProbe(GameObject::Create("a"), "A");
         d.Step();
         g_trace.clear();
         // Awake and OnEnable run inside this SetActive call, between A's Update and LateUpdate. B
         // gets no LateUpdate in the same frame; its Start opens the next one, ahead of A's
         // Update.
         a->onUpdate = [b](Probe&) { b->SetActive(true); };
         d.Step();
         g_trace.push_back("--next");
         d.Step();
     },
     {"A:Update", "B:Awake", "B:OnEnable", "A:LateUpdate", "--next", "B:Start", "A:Update", "B:Update", "A:LateUpdate",
      "B:LateUpdate"}},

    {"ComponentAddedDuringUpdateIsWalkedFromNextFrame",
     [](test::TestDriver& d) {
         Probe* a = AddNamedProbe(GameObject::Create("a"), "A");
         d.Step();
         g_trace.clear();
         a->onUpdate = [](Probe& self) {
             GameObject* o = self.gameObject();
             auto* n = o->AddComponent<Probe>();  // Awake and OnEnable run here with the default id
             // Too late for the two entries already written as "?", but in time for Start, which
             // comes in the next frame and is traced as N.
             n->id = "N";
         };
         d.Step();
         g_trace.push_back("--next");
         d.Step();
     },
     {"A:Update", "?:Awake", "?:OnEnable", "A:LateUpdate", "--next", "N:Start", "A:Update", "N:Update", "A:LateUpdate",
      "N:LateUpdate"}},

    {"DestroyIsDeferredToEndOfFrame",
     [](test::TestDriver& d) {
         Probe* a = AddNamedProbe(GameObject::Create("a"), "A");
         GameObject* b = GameObject::Create("b");
         AddNamedProbe(b, "B");
         d.Step();
         g_trace.clear();
         a->onUpdate = [b](Probe&) {
             GameObject::Destroy(b);
             // b may still be read here because Destroy only marks it. B also gets its Update and
             // LateUpdate in this frame, then OnDisable and OnDestroy at the end.
             g_trace.push_back(b->IsPendingDestroy() ? "--pending" : "--gone");
         };
         d.Step();
         g_trace.push_back("--next");
         d.Step();
     },
     {"A:Update", "--pending", "B:Update", "A:LateUpdate", "B:LateUpdate", "B:OnDisable", "B:OnDestroy", "--next",
      "A:Update", "A:LateUpdate"}},

    {"DestroyParentTakesChildren",
     [](test::TestDriver& d) {
         GameObject* p = GameObject::Create("p");
         AddNamedProbe(p, "P");
         AddNamedProbe(GameObject::Create("c", p), "C");
         d.Step();
         g_trace.clear();
         // Asked for between frames, yet both probes still get one full frame. The teardown goes
         // in two passes, parent first in each: OnDisable for P and C, then OnDestroy for P and C.
         GameObject::Destroy(p);
         d.Step();
     },
     {"P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate", "P:OnDisable", "C:OnDisable", "P:OnDestroy",
      "C:OnDestroy"}},

    {"NeverActivatedObjectGetsNoOnDestroy",
     [](test::TestDriver& d) {
         GameObject* o = GameObject::Create("o");
         o->SetActive(false);
         o->AddComponent<Probe>()->id = "X";
         // X has never been awake, so it has nothing to undo: the expected trace is empty.
         GameObject::Destroy(o);
         d.Step();
     },
     {}},

    {"DestroyComponentOnly",
     [](test::TestDriver& d) {
         GameObject* o = GameObject::Create("o");
         Probe* a = AddNamedProbe(o, "A");
         AddNamedProbe(o, "B");
         d.Step();
         g_trace.clear();
         GameObject::Destroy(a);
         d.Step();
         // GetComponent returns the first match, which was A. Getting B shows that A is gone and
         // that the object and its other component remain.
         g_trace.push_back(o->GetComponent<Probe>() && o->GetComponent<Probe>()->id == "B" ? "--B left" : "--wrong");
     },
     {"A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate", "A:OnDisable", "A:OnDestroy", "--B left"}},

    {"DisableAndEnableAgainDoesNotRestart",
     [](test::TestDriver& d) {
         GameObject* o = GameObject::Create("o");
         AddNamedProbe(o, "A");
         d.Step();
         g_trace.clear();
         o->SetActive(false);
         // No frame passes between the two calls, yet they do not cancel out: both callbacks are
         // sent. Start does not come again.
         o->SetActive(true);
         d.Step();
     },
     {"A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate"}},

    {"DeactivatedInOnEnableEndsDisabled",
     [](test::TestDriver& d) {
         GameObject* o = GameObject::Create("o");
         o->SetActive(false);
         Probe* p = o->AddComponent<Probe>();
         p->id = "A";
         p->onEnable = [](Probe& self) {
             self.onEnable = nullptr;
             self.gameObject()->SetActive(false);
         };
         // The hook switches the object off while this call is still switching it on. OnDisable
         // follows OnEnable, and the later Step brings neither Start nor Update, so the inner call
         // wins.
         o->SetActive(true);
         d.Step();
     },
     {"A:Awake", "A:OnEnable", "A:OnDisable"}},
};

// The lambda names each test after its case, as in
// Sequences/LifecycleOrder.TraceMatches/DestroyParentTakesChildren, instead of by index.
INSTANTIATE_TEST_SUITE_P(Sequences, LifecycleOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LifecycleCase>& p) { return p.param.name; });

TEST(Hierarchy, ActiveInHierarchyFollowsAncestors) {
    test::TestDriver d;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", b);
    b->SetActive(false);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());
    // The inactive parent hides c without touching c's own flag, which is why moving c is enough
    // to bring it back.
    EXPECT_TRUE(c->activeSelf());
    // Moving c out from under the inactive parent brings it back.
    c->transform().SetParent(&a->transform());
    EXPECT_TRUE(c->activeInHierarchy());
}

TEST(Hierarchy, FindByPathAndComponentsInChildren) {
    test::TestDriver d;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* home = GameObject::Create("HomePanel", canvas);
    GameObject* start = GameObject::Create("StartButton", home);
    // Both panels answer to Canvas/HomePanel, so the path below must lead into the one that has
    // the StartButton.
    GameObject* other = GameObject::Create("HomePanel", canvas);  // same name, no child
    (void)other;
    start->AddComponent<Probe>()->id = "S";
    EXPECT_EQ(GameObject::Find("Canvas/HomePanel/StartButton"), start);
    EXPECT_EQ(GameObject::Find("Canvas/Missing"), nullptr);
    EXPECT_EQ(start->Path(), "Canvas/HomePanel/StartButton");
    EXPECT_EQ(canvas->GetComponentInChildren<Probe>(), start->GetComponent<Probe>());
    home->SetActive(false);
    // Inactive objects are skipped unless the argument is true. The probe's own object is still
    // switched on; its inactive parent is enough to hide it.
    EXPECT_EQ(canvas->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(canvas->GetComponentInChildren<Probe>(true), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/HomePanel/StartButton"), start) << "inactive objects are found by path";
}

TEST(Hierarchy, WeakRefEmptiesWhenObjectIsFreed) {
    test::TestDriver d;
    GameObject* o = GameObject::Create("o");
    // Does not keep the object alive: it turns empty once the object is freed, not when Destroy is
    // called.
    WeakRef<GameObject> ref(o);
    GameObject::Destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    d.Step();
    EXPECT_FALSE(ref);
}

TEST(Hierarchy, ReparentKeepsWorldPlacement) {
    test::TestDriver d;
    GameObject* p = GameObject::Create("p");
    p->transform().localPosition = {10, 0, 0};
    p->transform().localEulerAngles = {0, 0, 90};
    p->transform().localScale = {2, 2, 1};
    GameObject* o = GameObject::Create("o");
    o->transform().localPosition = {10, 4, 0};
    // With true the world placement is kept and the local values are worked out anew. The offset
    // from the parent is (10, 4) - (10, 0) = (0, 4); undoing the 90° turn gives (4, 0), and
    // undoing the scale of 2 gives (2, 0).
    o->transform().SetParent(&p->transform(), true);
    const Vec3 w = o->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 4, 1e-4);
    EXPECT_NEAR(o->transform().localPosition.x, 2, 1e-4);  // 4 up, turned by -90°, halved
    EXPECT_NEAR(o->transform().localPosition.y, 0, 1e-4);
    // The parent doubles sizes, so the local scale has to become 0.5 for the world scale to stay
    // at 1.
    EXPECT_NEAR(o->transform().lossyScale().x, 1, 1e-5);
}

}  // namespace
}  // namespace ob
