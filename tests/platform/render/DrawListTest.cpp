/*
 * Checks the bookkeeping of a draw list: the order it sorts items into, what a new frame resets,
 * and how it trims meshes. Items are known by the index at which they were added, and sorting
 * returns those indices, so the expected orders below are lists of submission numbers.
 */
#include <gtest/gtest.h>

#include "platform/render/DrawList.h"

namespace ob {
namespace {

DrawKey Key(int layer, int sortingLayer, int order, float depth = 0, uint16_t target = 0) {
    DrawKey k;
    k.layer = layer;
    k.sortingLayer = sortingLayer;
    k.order = order;
    k.depth = depth;
    k.target = target;
    return k;
}

TEST(DrawList, SortsByTargetLayerSortingLayerOrderDepthThenSubmission) {
    DrawList list;
    list.Begin(10, 10);
    const uint16_t rt = list.AddTarget(Texture::Create(4, 4), Color::Clear());
    // Submission index -> key; expected draw order below.
    list.AddRect({}, Color::White(), Key(DrawLayer::kOverlay, 0, 0));  // 0 interface
    list.AddRect({}, Color::White(), Key(0, 0, 5));                    // 1
    list.AddRect({}, Color::White(), Key(0, 0, 5, 3.0f));              // 2 farther, same order
    // Sorting layer is compared before order, so even -100 does not bring this item ahead of those
    // in sorting layer 0.
    list.AddRect({}, Color::White(), Key(0, 1, -100));                 // 3 higher sorting layer
    list.AddRect({}, Color::White(), Key(0, 0, -1));                   // 4
    list.AddRect({}, Color::White(), Key(5, 0, 0, 0, rt));             // 5 render texture
    list.AddRect({}, Color::White(), Key(0, 0, 5));                    // 6 tie with 1: later
    list.AddRect({}, Color::White(), Key(1, -7, -7));                  // 7 second camera
    // The render texture's item 5 leads despite its layer of 5. In layer 0, item 4 has the lowest
    // order, then the farther item 2 goes before 1 and 6, which tie and keep their submission
    // order.
    const std::vector<uint32_t> expected{5, 4, 2, 1, 6, 3, 7, 0};
    EXPECT_EQ(list.Sorted(), expected);

    // Adding after sorting re-sorts.
    list.AddRect({}, Color::White(), Key(-1, 0, 0));
    // Layer -1 puts the new item ahead of the others on the main target, but still behind the
    // render texture's item.
    EXPECT_EQ(list.Sorted()[1], 8u);
}

TEST(DrawList, BeginStartsAnEmptyFrameAndTargetsAreShared) {
    DrawList list;
    list.Begin(10, 20, Color::Red());
    auto tex = Texture::Create(2, 2);
    EXPECT_EQ(list.AddTarget(tex, Color::Clear()), 1);
    // The same texture again gets its existing index rather than a second entry.
    EXPECT_EQ(list.AddTarget(tex, Color::Clear()), 1);
    EXPECT_EQ(list.AddTarget(Texture::Create(2, 2), Color::Clear()), 2);
    list.AddRect({0, 0, 1, 1}, Color::White(), {});
    const uint32_t m = list.AddMask({});
    list.SetMasks(list.items().back(), MaskInteraction::VisibleInsideMask, &m, 1);
    EXPECT_EQ(list.width(), 10);
    EXPECT_EQ(list.clearColor(), Color::Red());

    list.Begin(30, 40);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.masks().empty());
    EXPECT_TRUE(list.maskRefs().empty());
    // One entry remains in an empty frame, which is why the first added target gets index 1.
    EXPECT_EQ(list.targets().size(), 1u);
    EXPECT_TRUE(list.Sorted().empty());
    EXPECT_EQ(list.height(), 40);
}

TEST(DrawList, MeshKeepsWholeTrianglesOnly) {
    DrawList list;
    list.Begin(10, 10);
    DrawVertex v[5];
    const DrawItem& item = list.AddMesh(nullptr, v, 5, {});
    // 5 vertices make one triangle; the 2 left over are neither counted nor stored.
    EXPECT_EQ(item.vertexCount, 3u);
    EXPECT_EQ(list.vertices().size(), 3u);
}

}  // namespace
}  // namespace ob
