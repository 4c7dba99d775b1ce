// The player character: the fly-in that opens a game, the strike effect, the sounds that only
// the own character makes, the intro skip offered once per run, and the per-character controller.
#include "solo/PlayerScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/AnimatorStorage.h"
#include "frame/ResourceController.h"
#include "frame/TimeController.h"
#include "platform/anim/AnimationBuilder.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Tests of PlayerScript on a character assembled by hand and advanced frame by frame through the
// driver. Build wires the parts, and four listeners write the callbacks into the shared moments
// list, so a test checks both which events came and in what order. Timing is counted in driver
// frames, thirty to a second, and object pause is switched through TimeController to show which
// frames count. Components start on the first step after Build, so each test steps once before it
// looks at anything the start produces. The flag behind SetFirstEnd is static and decides which
// skip event the own character reports at its start.
struct PlayerScene : ::testing::Test {
    test::TestDriver driver;
    BackgroundController* bg = nullptr;
    std::vector<std::string> moments;

    void SetUp() override {
        AudioDevice::Install(std::make_unique<HeadlessAudioDevice>());
        TimeController::Instance()->InitTimeController();
        bg = GameObject::Create("Background")->AddComponent<BackgroundController>();
        // With the flag set, the own character's start reports "skip off" instead of "skip on".
        // The intro test turns it back to false before it builds.
        PlayerScript::SetFirstEnd(true);
    }
    // The flag is static and outlives the fixture, so it is put back here or it would leak into
    // whichever test runs next.
    void TearDown() override { PlayerScript::SetFirstEnd(false); }

    // Creates the character but runs no frame. isOwn, the parts and the listeners have to be in
    // place before the caller's first step, because the skip event is raised during that step. Two
    // characters built in one test write to the same moments list.
    PlayerScript* Build(bool own, const std::string& key = "Cat") {
        GameObject* o = GameObject::Create(own ? "Player" : "OtherPlayer");
        PlayerScript::Parts parts;
        parts.backgroundController = bg;
        parts.characterAnimator = o->AddComponent<Animator>(
            ResourceController::Instance()->GetAnimatorControllerForKey("Animations/" + key + "Animator"));
        auto* body = o->AddComponent<SpriteRenderer>();
        // The two clips let a test tell the effect states apart by name; what they draw is not
        // checked.
        auto idle = ClipBuilder("Idle").Loop().Length(1).Key("", AnimProperty::ScaleX, 0, 1).Build();
        auto fast = ClipBuilder("Fast").Loop().Length(0.2f).Key("", AnimProperty::ScaleX, 0, 1.5f).Build();
        GameObject* effect = GameObject::Create("Effect", o);
        effect->AddComponent<SpriteRenderer>();
        parts.effectAnimator = effect->AddComponent<Animator>(
            ControllerBuilder("PlayerEffect").State("Idle", idle).State("Fast", fast).Build());
        // The sprite sits on a child, so what the clip animates and the scale that
        // SetAttackEffectScale puts on the parent stay on separate transforms.
        GameObject* crash = GameObject::Create("CrashEffect", o);
        GameObject::Create("Sprite", crash)->AddComponent<SpriteRenderer>();
        parts.crashAttackEffect = crash->AddComponent<CrashEffectScript>();
        parts.crashAttackEffect->SetAnimator(crash->AddComponent<Animator>(
            ResourceController::Instance()->GetAnimatorControllerForKey("Animations/CrashEffectAnimator")));
        // Two separate clip objects, so that comparing pointers shows which sound was put on the
        // source.
        parts.spinSound = AudioClip::CreateSilent("spin", 22050);
        parts.crashSound = AudioClip::CreateSilent("crash", 22050);
        parts.soundPlayer = o->AddComponent<AudioSource>();
        auto* player = o->AddComponent<PlayerScript>();
        player->isOwn = own;
        player->playerRenderer = body;
        player->SetParts(parts);
        // Listeners are added before the first step so that events raised by the start are logged
        // too.
        player->OnFlyDownStartListener.Add([this] { moments.push_back("down"); });
        player->OnFlyInEndListener.Add([this] { moments.push_back("end"); });
        player->OnActionEndListener.Add([this] { moments.push_back("action"); });
        player->OnOffSkipButtonListener.Add([this](bool on) { moments.push_back(on ? "skip on" : "skip off"); });
        return player;
    }
    static std::string Body(PlayerScript* p) {
        return p->parts().characterAnimator->GetCurrentAnimatorStateInfo().name;
    }
};

TEST_F(PlayerScene, FlyInTakesThreeSecondsOfObjectTimeAndWaitsOutAPause) {
    PlayerScript* player = Build(true);
    driver.Step();
    // Drops the "skip off" entry logged by the start, so the later comparisons hold nothing but
    // the fly-in.
    moments.clear();
    player->ReadyForGame();
    EXPECT_EQ(player->transform().localPosition, Vec3(0, 1.6f, 0));
    EXPECT_EQ(player->animState(), ScrAnimState::Wait);
    // Runs on through the phases of the flight, so the expected values 30, 60 and 90 are totals
    // since ReadyForGame, not lengths of single phases.
    int frames = 0;
    // Tests the state before it steps, so it takes no frame if the state is already reached. The
    // limit of 400 covers the whole test and keeps a state that does not come from hanging the
    // run; the frame checks then fail instead.
    auto stepUntil = [&](ScrAnimState state) {
        while (player->animState() != state && frames < 400) {
            driver.Step();
            ++frames;
        }
    };
    stepUntil(ScrAnimState::Up);
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_TRUE(moments.empty());
    driver.Step(15);
    frames += 15;
    // Fifteen of the thirty Up frames put the height midway between 1.6 and 6.4, at 4.0. One frame
    // moves about 4.8 / 30 = 0.16, so the tolerance of 0.2 allows roughly one frame of offset.
    EXPECT_NEAR(player->transform().localPosition.y, Lerp(1.6f, 6.4f, 0.5f), 0.2f);
    TimeController::Instance()->SetObjectPause(true);
    const Vec3 held = player->transform().localPosition;
    // Sixty frames are far more than the fifteen left in this phase, so a pause that did not hold
    // would show as a change of state. They are deliberately not added to frames.
    driver.Step(60);
    EXPECT_EQ(player->transform().localPosition, held);
    EXPECT_EQ(player->animState(), ScrAnimState::Up);
    TimeController::Instance()->SetObjectPause(false);
    stepUntil(ScrAnimState::Down);
    EXPECT_NEAR(frames, 60, 1) << "paused frames do not count";
    EXPECT_EQ(moments, std::vector<std::string>{"down"});
    // 9.6 units of screen height times two thirds is 6.4, the same top that the halfway check
    // above interpolates towards.
    EXPECT_NEAR(player->transform().localPosition.y, 960 / 100.0f * 0.6666667f, 1e-4f)
        << "the top is two thirds of the screen up";
    EXPECT_EQ(Body(player), "FlyDown");
    EXPECT_FLOAT_EQ(bg->bigStarSpeed(), 3);
    EXPECT_TRUE(bg->isBackgroundMove());
    stepUntil(ScrAnimState::None);
    EXPECT_NEAR(frames, 90, 1);
    EXPECT_EQ(moments, (std::vector<std::string>{"down", "end"}));
    EXPECT_EQ(player->transform().localPosition, Vec3(0, 1.6f, 0));
    // Another two seconds in the None state would bring out a listener that fires again.
    driver.Step(60);
    EXPECT_EQ(moments.size(), 2u) << "each moment once";
}

TEST_F(PlayerScene, StrikeEffectScalesWithThePlanetAndKeepsItForOtherSizes) {
    PlayerScript* player = Build(true);
    driver.Step();
    Transform& effect = player->parts().crashAttackEffect->transform();
    // The order matters, because a size without a scale of its own keeps the previous one: 450
    // stays at 3 after 2700, and 0 stays at 2 after 1200. The closing 600 shows that the scale can
    // also go back down.
    const std::pair<int, float> cases[] = {{600, 1}, {2700, 3}, {450, 3}, {1200, 2}, {0, 2}, {600, 1}};
    for (const auto& [size, scale] : cases) {
        player->SetAttackEffectScale(size);
        EXPECT_EQ(effect.localScale, Vec3(scale, scale, scale)) << size;
    }
    player->PlayAttackEffect();
    driver.Step();
    Animator* crash = player->parts().crashAttackEffect->animator();
    EXPECT_EQ(crash->GetCurrentAnimatorStateInfo().name, "Crashed");
    EXPECT_EQ(effect.localScale, Vec3(1, 1, 1)) << "the clip animates the sprite, not the scaled object";
    driver.StepSeconds(0.7);
    EXPECT_EQ(crash->GetCurrentAnimatorStateInfo().name, "Empty");
}

TEST_F(PlayerScene, OnlyTheOwnCharacterMakesSounds) {
    PlayerScript* own = Build(true);
    PlayerScript* other = Build(false);
    driver.Step();
    // With false the source stays silent and the effect is still Idle; the same call with true
    // starts both the spin sound and the Fast state.
    own->PlayFastCharacterEffect(false);
    EXPECT_FALSE(own->parts().soundPlayer->isPlaying());
    EXPECT_EQ(own->parts().effectAnimator->GetCurrentAnimatorStateInfo().name, "Idle");
    own->PlayFastCharacterEffect(true);
    EXPECT_TRUE(own->parts().soundPlayer->isPlaying());
    EXPECT_EQ(own->parts().soundPlayer->clip, own->parts().spinSound);
    EXPECT_EQ(own->parts().effectAnimator->GetCurrentAnimatorStateInfo().name, "Fast");
    // One AudioSource serves both sounds, so the crash clip takes the place of the spin clip.
    own->PlayCrashSound();
    EXPECT_EQ(own->parts().soundPlayer->clip, own->parts().crashSound);
    own->PlayIdleCharacterEffect();
    EXPECT_EQ(own->parts().effectAnimator->GetCurrentAnimatorStateInfo().name, "Idle");

    other->PlayFastCharacterEffect(true);
    other->PlaySpinSound();
    other->PlayCrashSound();
    EXPECT_FALSE(other->parts().soundPlayer->isPlaying());
    // The clip is checked as well as isPlaying: it must still be null, which shows that the other
    // character did not even load a sound into its source.
    EXPECT_FALSE(other->parts().soundPlayer->clip);
    EXPECT_EQ(other->parts().effectAnimator->GetCurrentAnimatorStateInfo().name, "Fast") << "the look still changes";
}

TEST_F(PlayerScene, IntroSkipIsOfferedOncePerRun) {
    // Undoes the value from SetUp, to stand for a run in which the intro has not been seen yet.
    PlayerScript::SetFirstEnd(false);
    PlayerScript* first = Build(true);
    // Starts on the same step as the own character and shares its log, so a skip event from it
    // would appear as a second entry.
    Build(false);
    driver.Step();
    EXPECT_EQ(moments, std::vector<std::string>{"skip on"}) << "the opponent's character says nothing";
    EXPECT_TRUE(PlayerScript::IsFirstEnd());
    GameObject::Destroy(first->gameObject());
    driver.Step();
    // Cleared after the destroy and a step, so whatever is logged from here on comes from the
    // second character.
    moments.clear();
    PlayerScript* again = Build(true);  // as after a reload of the game scene
    // Moved away on purpose: the position check below then proves that the start places the
    // character itself.
    again->transform().localPosition = Vec3(4, 4, 0);
    driver.Step();
    EXPECT_EQ(moments, std::vector<std::string>{"skip off"});
    EXPECT_EQ(again->transform().localPosition, Vec3(0, -0.3f, 0));
    EXPECT_EQ(Body(again), "ReadyFloating");
}

TEST_F(PlayerScene, CharacterControllerSwapsAndNamedStatesPlay) {
    PlayerScript* player = Build(true);
    auto* storage = GameObject::Create("Storage")->AddComponent<AnimatorStorage>();
    storage->SetAnimatorControllerList(
        {ResourceController::Instance()->GetAnimatorControllerForKey("Animations/CatAnimator"),
         ResourceController::Instance()->GetAnimatorControllerForKey("Animations/DogAnimator")});
    driver.Step();
    // The storage is asked for "Dog" and yields the controller whose own name is "DogAnimator".
    player->ChangeAnimatorController(storage->GetAnimatorControllerForName("Dog"));
    EXPECT_EQ(player->parts().characterAnimator->runtimeAnimatorController()->name, "DogAnimator");
    struct Case {
        void (PlayerScript::*op)();
        const char* state;
    };
    // Pairs each play method with the animator state it must reach. No frame runs between the call
    // and the check, so the switch has to be visible at once.
    const Case cases[] = {{&PlayerScript::PlayFlyDownAnimation, "FlyDown"},
                          {&PlayerScript::PlayCharacterTurnAnimation, "TurnFront"},
                          {&PlayerScript::ForcedPlaySuccessAnimation, "WaitAfterAttack"},
                          {&PlayerScript::ForcedPlayFailAnimation, "WaitAttackFail"},
                          {&PlayerScript::PlayFloatingAnimation, "ReadyFloating"}};
    for (const Case& c : cases) {
        (player->*c.op)();
        EXPECT_EQ(Body(player), c.state);
    }
    player->SetAnimationSpeed(2.5f);
    EXPECT_FLOAT_EQ(player->AnimationSpeed(), 2.5f);
}

TEST_F(PlayerScene, VersusFlyInEndsAfterOneSecondOfObjectTime) {
    PlayerScript* other = Build(false);
    driver.Step();
    // The versus entry reports "down" and changes the star speed within the call, before any step.
    // It finishes with "action", where the flight started by ReadyForGame finishes with "end".
    other->PlayAction();
    EXPECT_EQ(Body(other), "FlyDown");
    EXPECT_EQ(moments, std::vector<std::string>{"down"});
    EXPECT_FLOAT_EQ(bg->bigStarSpeed(), 3);
    driver.Step(20);
    TimeController::Instance()->SetObjectPause(true);
    // The 20 frames before the pause and 12 after it make 32, just over one second. If the 30
    // paused frames counted, "action" would already be logged at the size check.
    driver.Step(30);
    TimeController::Instance()->SetObjectPause(false);
    EXPECT_EQ(moments.size(), 1u);
    driver.Step(12);
    EXPECT_EQ(moments, (std::vector<std::string>{"down", "action"}));
    EXPECT_EQ(other->animState(), ScrAnimState::None);
}

}  // namespace
}  // namespace ob
