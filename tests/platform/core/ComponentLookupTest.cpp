// GetComponent finds components by base class and by interface (where the part it returns is not
// at the start of the object), keeps the first match in order, and skips components being
// destroyed; the answers stay right after the class's offset is remembered.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

struct IFirst {
    virtual ~IFirst() = default;
    int first = 1;
};
struct ISecond {
    virtual ~ISecond() = default;
    int second = 2;
};

class Shape : public Component {
public:
    int sides = 0;
};
class Square : public Shape, public IFirst, public ISecond {
public:
    Square() { sides = 4; }
};
Shape* g_seenOnDestroy = nullptr;

class Triangle : public Shape, public ISecond {
public:
    Triangle() { sides = 3; }

protected:
    void OnDestroy() override { g_seenOnDestroy = GetComponent<Shape>(); }
};
class Plain : public Component {};

TEST(ComponentLookup, BaseClassesAndInterfacesAtTheirOffsets) {
    test::TestDriver d;
    GameObject* o = GameObject::Create("Thing");
    o->AddComponent<Plain>();
    auto* tri = o->AddComponent<Triangle>();
    auto* sq = o->AddComponent<Square>();
    GameObject* other = GameObject::Create("Other");
    auto* sq2 = other->AddComponent<Square>();
    for (int round = 0; round < 2; ++round) {  // the first look-up and the remembered ones agree
        EXPECT_EQ(o->GetComponent<Shape>(), static_cast<Shape*>(tri));
        EXPECT_EQ(o->GetComponent<Square>(), sq);
        EXPECT_EQ(o->GetComponent<IFirst>(), static_cast<IFirst*>(sq));
        EXPECT_EQ(o->GetComponent<ISecond>(), static_cast<ISecond*>(tri));
        EXPECT_EQ(o->GetComponent<const ISecond>()->second, 2);
        EXPECT_EQ(other->GetComponent<IFirst>(), static_cast<IFirst*>(sq2));
        EXPECT_EQ(other->GetComponent<IFirst>()->first, 1);
        EXPECT_EQ(other->GetComponent<Triangle>(), nullptr);
        EXPECT_EQ(other->GetComponent<Plain>(), nullptr);
        std::vector<ISecond*> all;
        o->GetComponents(all);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[1], static_cast<ISecond*>(sq));
    }
    // A component on its way out is not found (not even by itself), the next match is.
    GameObject::Destroy(tri);
    d.Step();
    EXPECT_EQ(g_seenOnDestroy, static_cast<Shape*>(sq));
    EXPECT_EQ(o->GetComponent<Shape>()->sides, 4);
    EXPECT_EQ(o->GetComponent<Triangle>(), nullptr);
}

}  // namespace
}  // namespace ob
