// Animator: states, parameters and transitions, speed, controller swaps, and clip events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationBuilder.h"
#include "platform/anim/AnimationEventTable.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Records clip events as text and can run a hook while the event is still being delivered. Tests
// use it to count events and to change the animator from inside one.
class EventLog : public Copyable<EventLog>, public AnimationEventReceiver {
public:
    std::vector<std::string> calls;
    std::function<void(const std::string&)> hook;
    bool OnAnimationEvent(const std::string& function, const AnimationEvent& e) override {
        // The string parameter follows a colon when there is one: Begin with box becomes
        // "Begin:box", while AttackEnd stays as it is.
        calls.push_back(function + (e.stringParameter.empty() ? "" : ":" + e.stringParameter));
        if (hook) hook(function);
        return true;
    }
};

// A character-like controller: a looping idle that rises 1 unit, a half-second attack that
// returns to idle at its end, a hit reached from any state.
RuntimeAnimatorControllerPtr MakeController(const std::string& name, float idleTop = 1) {
    // An empty path addresses the animator's own object; "Body" in the clips below is its child.
    // idleTop lets a test tell two controllers apart by height.
    auto idle = ClipBuilder("Idle")
                    .Loop()
                    .Length(1)
                    .Key("", AnimProperty::PositionY, 0, 0)
                    .Key("", AnimProperty::PositionY, 1, idleTop)
                    .Event(0.5f, "Half")
                    .Build();
    // The event lies exactly at the end, the moment when the exit transition leaves the state, so
    // the event must not be lost to the transition.
    auto attack = ClipBuilder("Attack")
                      .Length(0.5f)
                      .Key("Body", AnimProperty::ScaleX, 0, 1)
                      .Key("Body", AnimProperty::ScaleX, 0.5f, 2)
                      .Event(0.5f, "AttackEnd")
                      .Build();
    // Hit has no transition out, so the state stays until something else is played.
    auto hit = ClipBuilder("Hit")
                   .Length(0.2f)
                   .Key("Body", AnimProperty::ColorA, 0, 1)
                   .Key("Body", AnimProperty::ColorA, 0.2f, 0)
                   .Build();
    // Idle is added first, and a new animator starts in it. Win plays the same clip at speed 2, so
    // only the state name and the pace tell them apart.
    return ControllerBuilder(name)
        .Trigger("attack")
        .Trigger("hit")
        .Int("combo")
        .Bool("fast")
        .State("Idle", idle)
        .State("Attack", attack)
        .State("Hit", hit)
        .State("Win", idle, 2)
        .Transition("Idle", "Attack", When::Trigger("attack"))
        .Transition("Attack", "Idle", When::Exit(1))
        .Transition("Idle", "Win", When::Int("combo", ConditionMode::Greater, 2).And(ConditionMode::If, "fast"))
        .AnyState("Hit", When::Trigger("hit"))
        .Build();
}

// Hero carries the animator and the event log; Body, the child the clips address by name, carries
// the renderer. Both objects are in place before the animator is added.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        hero = GameObject::Create("Hero");
        body = GameObject::Create("Body", hero);
        renderer = body->AddComponent<SpriteRenderer>();
        log = hero->AddComponent<EventLog>();
        animator = hero->AddComponent<Animator>(MakeController("CatAnimator"));
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo().name; }

    test::TestDriver driver;
    GameObject* hero = nullptr;
    GameObject* body = nullptr;
    SpriteRenderer* renderer = nullptr;
    EventLog* log = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, DefaultStateLoopsAndReportsNormalizedTime) {
    EXPECT_EQ(State(), "Idle");
    // 15 frames of 1/30 s are half of the one-second clip; 30 more give 1.5, as normalizedTime
    // counts passes and does not wrap, while the height does.
    driver.Step(15);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-4);
    EXPECT_NEAR(hero->transform().localPosition.y, 0.5f, 1e-4);
    driver.Step(30);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.5f, 1e-4);
    EXPECT_NEAR(hero->transform().localPosition.y, 0.5f, 1e-4);  // looped
}

TEST_F(AnimatorTest, TriggerStartsTransitionAndIsConsumed) {
    driver.Step(3);
    animator->SetTrigger("attack");
    // The trigger is read on the next frame, which enters Attack at time 0. The 14 frames after it
    // reach 0.467 s, and the 15th reaches 0.5 s and leaves.
    driver.Step(1);
    EXPECT_EQ(State(), "Attack");
    EXPECT_FLOAT_EQ(body->transform().localScale.x, 1);  // entered at its start
    // Exit time 1 of a half-second clip: back in Idle once it has played through.
    driver.Step(14);
    EXPECT_EQ(State(), "Attack");
    driver.Step(1);
    EXPECT_EQ(State(), "Idle");
    // Idle has no key for Body, so nothing writes the scale back to 1.
    EXPECT_FLOAT_EQ(body->transform().localScale.x, 2);  // last pose of the attack stays
    driver.Step(5);
    EXPECT_EQ(State(), "Idle");  // the trigger was used up
}

TEST_F(AnimatorTest, TriggerWithoutTransitionWaitsUntilUsableOrReset) {
    animator->Play("Attack");
    animator->SetTrigger("attack");  // Attack has no trigger transition: it stays set
    // Attack ends on the 15th frame; the 16th finds the waiting trigger in Idle and starts it
    // again.
    driver.Step(16);
    EXPECT_EQ(State(), "Attack");  // back in Idle, the pending trigger fired at once
    animator->Play("Attack");
    animator->SetTrigger("attack");
    animator->ResetTrigger("attack");
    driver.Step(17);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionInterruptsEveryState) {
    animator->Play("Attack");
    animator->SetTrigger("hit");
    driver.Step(1);
    EXPECT_EQ(State(), "Hit");
    driver.Step(3);
    EXPECT_NEAR(renderer->color.a, 1 - 3 * kFrame / 0.2f, 1e-4);
    animator->SetTrigger("hit");  // not into itself
    driver.Step(1);
    // A restart would have put the time back to 0; instead the fourth frame gives 0.133 of 0.2 s,
    // about 0.667.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 4 * kFrame / 0.2f, 1e-4);
}

TEST_F(AnimatorTest, ConditionsOnIntAndBoolMustAllHold) {
    struct Case {
        int combo;
        bool fast;
        const char* state;
    } cases[] = {{3, true, "Win"}, {2, true, "Idle"}, {3, false, "Idle"}, {10, true, "Win"}};
    for (const auto& c : cases) {
        // Win has no transition out, so a case has to be started by Play. Greater is strict: combo
        // 2 stays in Idle, 3 with fast set goes to Win.
        animator->Play("Idle");
        animator->SetInteger("combo", c.combo);
        animator->SetBool("fast", c.fast);
        driver.Step(1);
        EXPECT_EQ(State(), c.state) << c.combo << " " << c.fast;
        EXPECT_EQ(animator->GetInteger("combo"), c.combo);
        EXPECT_EQ(animator->GetBool("fast"), c.fast);
        animator->SetInteger("combo", 0);
    }
}

TEST_F(AnimatorTest, StateSpeedAndPlaybackSpeedMultiply) {
    animator->Play("Win");  // state speed 2
    animator->speed = 0.5f;
    driver.Step(6);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 6 * kFrame, 1e-4);
}

TEST_F(AnimatorTest, SpeedZeroFreezesPoseTransitionsAndEvents) {
    // 12 frames are 0.4 s, short of the Half event at 0.5. At speed 1, another 60 frames of Idle
    // would pass it twice.
    driver.Step(12);
    const float y = hero->transform().localPosition.y;
    animator->speed = 0;
    animator->SetTrigger("attack");
    driver.Step(60);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(hero->transform().localPosition.y, y);
    EXPECT_TRUE(log->calls.empty());
    animator->speed = 1;
    // Set during the freeze, the trigger must be kept, so that the first running frame uses it.
    driver.Step(1);
    EXPECT_EQ(State(), "Attack");
}

TEST_F(AnimatorTest, PlayRestartsFromNormalizedTime) {
    driver.Step(10);
    animator->Play("Idle", 0, 0.25f);
    EXPECT_NEAR(hero->transform().localPosition.y, 0.25f, 1e-5);  // pose applied at once
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-5);
    animator->Play("NoSuchState");
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, ControllerSwapKeepsEachAnimatorsOwnState) {
    auto dog = MakeController("DogAnimator", 3);
    GameObject* other = GameObject::Create("Other");
    GameObject::Create("Body", other)->AddComponent<SpriteRenderer>();
    // Both animators share one controller object, so state, time and parameters must be kept per
    // animator.
    Animator* second = other->AddComponent<Animator>(animator->runtimeAnimatorController());
    driver.Step(6);
    second->Play("Attack");
    driver.Step(3);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(second->GetCurrentAnimatorStateInfo().name, "Attack");

    animator->SetInteger("combo", 5);
    animator->SetRuntimeAnimatorController(dog);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(animator->GetInteger("combo"), 0);  // parameters start over
    // 15 frames are half of a clip that rises to 3, hence 1.5. The second animator has by now
    // spent 18 frames since its Attack began, more than the 15 it lasts, and is back in Idle by
    // itself.
    driver.Step(15);
    EXPECT_NEAR(hero->transform().localPosition.y, 1.5f, 1e-4);  // the new clip's curve
    EXPECT_EQ(second->GetCurrentAnimatorStateInfo().name, "Idle");
}

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenAFrameSkipsOverThem) {
    driver.Step(14);
    EXPECT_TRUE(log->calls.empty());
    driver.Step(1);  // reaches 0.5 exactly
    EXPECT_EQ(log->calls.size(), 1u);
    driver.Step(1);
    EXPECT_EQ(log->calls.size(), 1u);
    animator->Advance(2.2f);  // 0.533 -> 2.733 passes 1.5 and 2.5
    EXPECT_EQ(log->calls.size(), 3u);

    // A clip that does not loop fires its end event once, however long it stays.
    log->calls.clear();
    animator->Play("Attack");
    // 10 frames and 0.2 s make 0.533 s, just past the end event at 0.5; the log was cleared so
    // that Idle's earlier events do not count.
    driver.Step(10);
    animator->Advance(0.2f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"AttackEnd"}));
}

TEST_F(AnimatorTest, EventCanPlayAnotherStateAndTheRestOfTheFrameYields) {
    log->hook = [this](const std::string& fn) {
        if (fn == "Half") animator->Play("Attack");
    };
    // The Half event at 0.5 switches to Attack with 0.1 s of the step left. That rest is dropped;
    // carried over, it would show as 0.2 of the half-second clip.
    animator->Advance(0.6f);
    EXPECT_EQ(State(), "Attack");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0, 1e-6);
}

TEST_F(AnimatorTest, EventAtTimeZeroFiresOnEntry) {
    auto clip = ClipBuilder("Open").Length(1).Event(0, "Begin", "box").Build();
    animator->SetRuntimeAnimatorController(ControllerBuilder("Box").State("Open", clip).Build());
    driver.Step(1);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Begin:box"}));
    // 40 frames are 1.33 s, past the end of a one-second clip that does not loop, and the start
    // event must not come again.
    driver.Step(40);
    EXPECT_EQ(log->calls.size(), 1u);
}

TEST_F(AnimatorTest, EventTableCallsNamedFunctions) {
    // With the log switched off, the table is left as the receiver for the event.
    hero->GetComponent<EventLog>()->SetEnabled(false);
    auto* table = hero->AddComponent<AnimationEventTable>();
    int ends = 0;
    table->On("AttackEnd", [&] { ++ends; });
    animator->Play("Attack");
    driver.Step(20);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimatorTest, SpriteStepKeysAndActiveFlag) {
    auto texture = Texture::Create(4, 4);
    auto a = Sprite::FromTexture(texture, "a");
    auto b = Sprite::FromTexture(texture, "b");
    auto clip = ClipBuilder("Blink")
                    .Length(1)
                    .SpriteKey("Body", 0, a)
                    .SpriteKey("Body", 0.5f, b)
                    .Key("Body", AnimProperty::Active, 0, 1)
                    .Key("Body", AnimProperty::Active, 0.8f, 0)
                    .Build();
    animator->SetRuntimeAnimatorController(ControllerBuilder("Blink").State("Blink", clip).Build());
    // No step has run: setting the controller applies the first pose at once.
    EXPECT_EQ(renderer->sprite, a);
    // Sprite and active keys hold until the next one: 14 frames are 0.467 s and still show a, 15
    // reach 0.5 s and show b, and 24 reach 0.8 s and switch Body off.
    driver.Step(14);
    EXPECT_EQ(renderer->sprite, a);
    driver.Step(1);
    EXPECT_EQ(renderer->sprite, b);
    EXPECT_TRUE(body->activeSelf());
    driver.Step(9);
    EXPECT_FALSE(body->activeSelf());
}

TEST_F(AnimatorTest, SpriteReferencesResolveOnceAResolverIsThere) {
    auto pic = Sprite::FromTexture(Texture::Create(2, 2), "pic");
    auto clip = ClipBuilder("Ref").Loop().Length(1).SpriteRef("Body", 0, "Sprites/Pic").Build();
    // The resolver is shared by the whole AnimationClip class, so it starts cleared. It is cleared
    // again at the end, because the lambda below captures locals by reference.
    AnimationClip::SetSpriteResolver(nullptr);
    animator->SetRuntimeAnimatorController(ControllerBuilder("Ref").State("Ref", clip).Build());
    EXPECT_EQ(renderer->sprite, nullptr);
    int asked = 0;
    AnimationClip::SetSpriteResolver([&](const std::string& ref) -> SpritePtr {
        ++asked;
        return ref == "Sprites/Pic" ? pic : nullptr;
    });
    // Three frames ask the resolver once. The earlier failure without a resolver must not be
    // remembered, or the picture would not appear.
    driver.Step(3);
    EXPECT_EQ(renderer->sprite, pic);
    EXPECT_EQ(asked, 1);  // remembered after the first answer
    AnimationClip::SetSpriteResolver(nullptr);
}

TEST_F(AnimatorTest, ReEnableStartsOverUnlessStateIsKept) {
    animator->Play("Attack");
    // Switching the object off drops the running state, so it comes back in the default state;
    // keepStateOnDisable turns that off.
    hero->SetActive(false);
    driver.Step(5);
    hero->SetActive(true);
    EXPECT_EQ(State(), "Idle");

    animator->keepStateOnDisable = true;
    animator->Play("Attack");
    hero->SetActive(false);
    hero->SetActive(true);
    EXPECT_EQ(State(), "Attack");

    // A play asked for while inactive is what shows when it comes back.
    animator->keepStateOnDisable = false;
    hero->SetActive(false);
    animator->Play("Hit");
    hero->SetActive(true);
    EXPECT_EQ(State(), "Hit");
}

TEST_F(AnimatorTest, CopiesAnimateTheirOwnHierarchy) {
    driver.Step(3);
    GameObject* copy = GameObject::Instantiate(*hero);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetCurrentAnimatorStateInfo().name, "Idle");
    EXPECT_NEAR(copied->GetCurrentAnimatorStateInfo().normalizedTime, 0, 1e-6);  // starts afresh
    copied->Play("Attack");
    // 15 frames take the copy's Attack to its full scale of 2. The original's Body stays at 1,
    // which shows that the copy found its own child by path.
    driver.Step(15);
    EXPECT_FLOAT_EQ(copy->FindChild("Body")->transform().localScale.x, 2);
    EXPECT_FLOAT_EQ(body->transform().localScale.x, 1);
}

}  // namespace
}  // namespace ob

namespace ob {
namespace {

// A copy that is told to play before it has ever run (a pooled template's copy, still inactive)
// takes its parameters from the controller, so triggers and conditions work once it runs.
TEST(AnimatorCopies, PlayBeforeTheFirstRunKeepsTheParameters) {
    test::TestDriver driver;
    GameObject* tmpl = GameObject::Create("Template");
    tmpl->SetActive(false);
    GameObject::Create("Body", tmpl);
    tmpl->AddComponent<Animator>(MakeController("PlanetAnimator"));
    GameObject* copy = GameObject::Instantiate(*tmpl);
    auto* animator = copy->GetComponent<Animator>();
    animator->Play("Idle", 0, 0);
    copy->SetActive(true);
    // Two frames let the copy run first, so the trigger is set on an animator already under way.
    driver.Step(2);
    animator->SetTrigger("attack");
    driver.Step(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Attack");
}

}  // namespace
}  // namespace ob
