// AnimatorStorage: controllers found under the part of their name before "Animator".
#include <gtest/gtest.h>

#include "frame/AnimatorStorage.h"
#include "platform/anim/AnimationBuilder.h"
#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Looks controllers up by the part of their name before the first "Animator". "DogAnimator_v2" is
// found as "Dog", "AnimatorBase" under the empty key, and "Penguin", which lacks the word, not at
// all.
TEST(AnimatorStorageTest, KeysAreTheNameCutBeforeAnimator) {
    test::TestDriver driver;
    auto make = [](const char* name) { return ControllerBuilder(name).State("Idle", nullptr).Build(); };
    auto cat = make("CatAnimator");
    auto dog = make("DogAnimator_v2");
    auto bare = make("AnimatorBase");
    // The cut falls at the first "Animator", so this too yields "Cat"; the earlier list entry
    // keeps the key.
    auto twice = make("CatAnimatorAnimator");
    auto none = make("Penguin");
    auto* storage = GameObject::Create("Storage")->AddComponent<AnimatorStorage>();
    storage->SetAnimatorControllerList({cat, dog, bare, twice, none});
    EXPECT_EQ(storage->GetAnimatorControllerForName("Cat"), cat);  // first of the repeated key
    EXPECT_EQ(storage->GetAnimatorControllerForName("Dog"), dog);
    EXPECT_EQ(storage->GetAnimatorControllerForName(""), bare);
    EXPECT_EQ(storage->GetAnimatorControllerForName("Penguin"), nullptr);
    EXPECT_EQ(storage->GetAnimatorControllerForName("Fox"), nullptr);
}

}  // namespace
}  // namespace ob
