// The shipped controllers: every character key has one with the states and triggers the game
// plays, its sprites name frames of the baked sheets, and a fly-in plays through them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/anim/AnimationLoader.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/io/Resources.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Checks the shipped controller files against the states, triggers and sprite frames they must
// have, then drives two of them, and checks the JSON parser on small inline documents. The first
// test takes its keys from ArtKeys.csv through CharacterKeys, so a new character row is covered
// without touching the code. Controllers come from AnimationLoader, by resource path or from a
// string, and an Animator plays them while the TestDriver steps frames. The resource root is
// shared static state, so it has to be set before a LoadController call.
std::vector<std::string> CharacterKeys() {
    std::ifstream f(test::SourceDir() / "assets" / "ArtKeys.csv");
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(f, line)) {
        std::stringstream row(line);
        std::string key, kind;
        std::getline(row, key, ',');
        std::getline(row, kind, ',');
        if (kind == "character") keys.push_back(key);
    }
    return keys;
}

TEST(CharacterAnimatorsTest, EveryCharacterHasTheGamesStatesAndTriggers) {
    Resources::SetRoot(test::SourceDir() / "assets");
    const auto keys = CharacterKeys();
    // An unreadable CSV gives an empty list, and the loop below would then pass without checking
    // anything; this minimum prevents that.
    ASSERT_GE(keys.size(), 9u);
    const char* states[] = {"HomeAnim",        "ReadyFloating",  "StayFloating", "FlyDown",
                            "WaitAfterAttack", "WaitAttackFail", "TurnFront",    "LoadingEnd"};
    const char* triggers[] = {"flyup", "stayfloating", "flydown", "attack", "turnfront"};
    // Frames of a baked sheet when the build tree has them.
    const auto baked = test::BuildDir() / "assets" / "Sprites" / "Characters";
    for (const auto& key : keys) {
        std::string error;
        auto rac = AnimationLoader::LoadController("Animations/" + key + "Animator", &error);
        // Stops here on a failed load because the lines below dereference the controller; the
        // loader's own message is printed with the key.
        ASSERT_TRUE(rac) << key << ": " << error;
        EXPECT_EQ(rac->name, key + "Animator");
        for (const char* s : states) EXPECT_GE(rac->FindState(s), 0) << key << " " << s;
        for (const char* t : triggers) EXPECT_GE(rac->FindParameter(t), 0) << key << " " << t;

        std::ifstream sheetFile(baked / (key + "Sheet.json"));
        // Sheets are build products, so a tree without them still gets the state and trigger
        // checks above and skips only the frame names.
        if (!sheetFile) continue;
        std::set<std::string> frames;
        const nlohmann::json sheet = nlohmann::json::parse(sheetFile);
        for (const auto& f : sheet["frames"]) frames.insert(f["name"].get<std::string>());
        for (const auto& st : rac->states) {
            // A state may have no clip, in which case there are no curves to look at.
            if (!st.clip) continue;
            for (const auto& curve : st.clip->spriteCurves)
                for (const auto& k : curve.keys) {
                    const std::string prefix = "Sprites/Characters/" + key + "Sheet#";
                    // rfind with position 0 is a starts-with test. It must be an ASSERT: substr
                    // below throws when the sprite name is shorter than the prefix.
                    ASSERT_EQ(k.sprite.rfind(prefix, 0), 0u) << k.sprite;
                    EXPECT_TRUE(frames.count(k.sprite.substr(prefix.size()))) << k.sprite;
                }
        }
    }
}

// SetTrigger only records the request; the transition is taken in the next Step, hence a one-frame
// step before each check that follows a trigger. Play jumps straight to a state and puts the
// controller where the next trigger is expected to work.
TEST(CharacterAnimatorsTest, FlyInAndAttackCycleThroughTheTriggers) {
    test::TestDriver driver;
    Resources::SetRoot(test::SourceDir() / "assets");
    auto rac = AnimationLoader::LoadController("Animations/CatAnimator");
    ASSERT_TRUE(rac);
    auto* a = GameObject::Create("Player")->AddComponent<Animator>(rac);
    auto state = [&] { return a->GetCurrentAnimatorStateInfo().name; };
    EXPECT_EQ(state(), "HomeAnim");
    a->Play("ReadyFloating");
    a->SetTrigger("stayfloating");
    driver.Step(1);
    EXPECT_EQ(state(), "StayFloating");
    a->SetTrigger("flyup");
    driver.Step(1);
    EXPECT_EQ(state(), "FlyUp");
    a->Play("FlyDown");
    a->SetTrigger("attack");
    driver.Step(1);
    EXPECT_EQ(state(), "Attack");
    // No trigger is set here: 16 frames at 30 per second are about 0.53 s, enough for the attack
    // to end and fall back by itself. TurnFront below likewise reaches Win within 12 frames, or
    // 0.4 s.
    driver.Step(16);
    EXPECT_EQ(state(), "StayFloating");  // the attack plays once
    a->Play("TurnFront");
    driver.Step(12);
    EXPECT_EQ(state(), "Win");
    a->SetTrigger("flydown");
    driver.Step(1);
    EXPECT_EQ(state(), "FlyDown");

    auto loading = AnimationLoader::LoadController("Animations/LoadingAnimator");
    ASSERT_TRUE(loading);
    // defaultState is a signed index into states, so it needs the cast before it can be used as a
    // subscript.
    EXPECT_EQ(loading->states[static_cast<size_t>(loading->defaultState)].name, "Loading");
}

TEST(AnimationLoaderTest, BadFilesNameTheirFault) {
    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A", "clip": "Missing"}]})", "unknown clip"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "B"}]}]})", "unknown state \"B\""},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [["If", "x"]]}]}]})",
         "unknown parameter"},
        {R"({"clips": {"C": {"curves": [{"property": "wobble", "keys": []}]}}, "states": [{"name": "A"}]})",
         "unknown property"},
        {R"({"parameters": [{"name": "p", "type": "colour"}], "states": [{"name": "A"}]})", "parameter type"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "repeats"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // checks.
        std::string error;
        EXPECT_FALSE(AnimationLoader::ParseController(c.json, "Animations/Test", &error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_NE(error.find("Animations/Test"), std::string::npos) << error;
    }
}

// The default state is given by name but stored as an index: Wait is second in the list, so 1.
// Both conditions on its transition must hold, and they do from the start, as show defaults to 2
// and open to true.
TEST(AnimationLoaderTest, ParsesEventsConditionsAndDefaults) {
    auto rac = AnimationLoader::ParseController(R"({
        "name": "BoxAnimator",
        "parameters": [{"name": "show", "type": "int", "default": 2}, {"name": "open", "type": "bool", "default": true}],
        "defaultState": "Wait",
        "clips": {"Open": {"length": 0.5, "events": [{"time": 0.4, "function": "OnCompleteGachaAnimation"}],
                           "curves": [{"path": "Lid", "property": "active", "keys": [[0, true], [0.2, false]]}]}},
        "states": [{"name": "Idle"}, {"name": "Wait", "transitions": [{"to": "Open", "conditions": [["Equals", "show", 2], ["If", "open"]]}]},
                   {"name": "Open", "clip": "Open", "speed": 2}]})",
                                                "Animations/BoxAnimator");
    ASSERT_TRUE(rac);
    EXPECT_EQ(rac->defaultState, 1);
    const auto& open = rac->states[2];
    EXPECT_FLOAT_EQ(open.speed, 2);
    ASSERT_EQ(open.clip->events.size(), 1u);
    EXPECT_EQ(open.clip->events[0].function, "OnCompleteGachaAnimation");
    // The JSON does not ask for stepping; it follows from the active property, whose true and
    // false keys have nothing in between.
    EXPECT_TRUE(open.clip->curves[0].step);
    EXPECT_EQ(rac->states[1].transitions[0].conditions.size(), 2u);
    EXPECT_FLOAT_EQ(rac->parameters[0].defaultValue, 2);

    test::TestDriver driver;
    auto* a = GameObject::Create("Box")->AddComponent<Animator>(rac);
    // One frame at speed 2 advances the clip by about 0.07 s, well short of its 0.5 s length and
    // of the event at 0.4 s. Box has no Lid child, so the curve plays without a target.
    driver.Step(1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Open");  // defaults satisfy the conditions
}

}  // namespace
}  // namespace ob
