// SpriteStorage: pictures by name, unknown names, repeated names.
#include <gtest/gtest.h>

#include "frame/SpriteStorage.h"
#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

TEST(SpriteStorageTest, FindsByNameAndUnknownIsNone) {
    test::TestDriver driver;
    auto tex = Texture::Create(2, 2);
    auto cat = Sprite::FromTexture(tex, "Cat");
    auto dog = Sprite::FromTexture(tex, "Dog");
    auto dogAgain = Sprite::FromTexture(tex, "Dog");
    auto* storage = GameObject::Create("Icons")->AddComponent<SpriteStorage>();
    storage->SetSpriteList({cat, dog, nullptr, dogAgain});
    EXPECT_EQ(storage->GetSpriteForKey("Cat"), cat);
    EXPECT_EQ(storage->GetSpriteForKey("Dog"), dog);  // the first of a repeated name
    EXPECT_EQ(storage->GetSpriteForKey("Owl"), nullptr);
    EXPECT_EQ(storage->GetSpriteForKey(""), nullptr);
}

}  // namespace
}  // namespace ob
