#include <gtest/gtest.h>

#include <functional>

#include "platform/render/DrawListStamp.h"

namespace ob {
namespace {

// A small frame: a textured quad, a masked plain rect, a mesh, and a render-texture target.
struct Frame {
    TexturePtr sprite = Texture::Create(8, 8, Color::White());
    TexturePtr maskArt = Texture::Create(4, 4, Color::White());
    TexturePtr target = Texture::Create(16, 16);
    Vec2 quadAt{10, 20};
    Color rectColor = Color::White();
    float maskCutoff = 0.2f;
    Vec2 meshCorner{5, 5};

    void Build(DrawList& list) const {
        list.Begin(100, 200);
        const uint16_t rt = list.AddTarget(target, Color::Clear());
        list.AddQuad(sprite, {0, 0, 8, 8}, Affine2::TRS(quadAt, 0, {8, 8}), Color::White(), DrawKey{});
        DrawKey toTarget;
        toTarget.target = rt;
        DrawItem& rect = list.AddRect({0, 0, 4, 4}, rectColor, toTarget);
        DrawMask mask;
        mask.texture = maskArt;
        mask.uv = {0, 0, 4, 4};
        mask.alphaCutoff = maskCutoff;
        const uint32_t m = list.AddMask(mask);
        list.SetMasks(rect, MaskInteraction::VisibleInsideMask, &m, 1);
        const DrawVertex tri[3] = {{{0, 0}, {0, 0}}, {{10, 0}, {8, 0}}, {meshCorner, {0, 8}}};
        list.AddMesh(sprite, tri, 3, DrawKey{});
    }
};

TEST(DrawListStamp, TheSameFrameMatchesAndAnyVisibleChangeDoesNot) {
    using Change = std::function<void(Frame&, DrawList&)>;
    const struct {
        const char* what;
        Change change;
    } cases[] = {
        {"a quad moves", [](Frame& f, DrawList&) { f.quadAt.x += 0.5f; }},
        {"a colour changes", [](Frame& f, DrawList&) { f.rectColor.a = 0.5f; }},
        {"a mask cutoff changes", [](Frame& f, DrawList&) { f.maskCutoff = 0.5f; }},
        {"a mesh vertex moves", [](Frame& f, DrawList&) { f.meshCorner.y = 6; }},
        {"a texture's pixels change", [](Frame& f, DrawList&) { f.sprite->MarkDirty(); }},
        {"a mask's pixels change", [](Frame& f, DrawList&) { f.maskArt->MarkDirty(); }},
        {"a texture's filter changes", [](Frame& f, DrawList&) { f.sprite->filterMode = FilterMode::Point; }},
        {"another texture of the same look", [](Frame& f, DrawList&) { f.sprite = Texture::Create(8, 8); }},
        {"an item more",
         [](Frame&, DrawList& l) {
             l.AddRect({1, 1, 2, 2}, Color::White(), DrawKey{});
         }},
        {"the clear colour", [](Frame&, DrawList& l) { l.SetClearColor(Color::White()); }},
        {"a clip rect",
         [](Frame&, DrawList& l) {
             l.items()[0].hasClip = true;
             l.items()[0].clipRect = {0, 0, 50, 50};
         }},
        {"the sort order", [](Frame&, DrawList& l) { l.items()[0].key.order = 3; }},
        {"point sampling", [](Frame&, DrawList& l) { l.items()[0].forcePointSampling = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame frame;
        DrawList list;
        DrawListStamp stamp;
        frame.Build(list);
        EXPECT_FALSE(stamp.Matches(list)) << "nothing captured yet";
        stamp.Capture(list);
        frame.Build(list);
        EXPECT_TRUE(stamp.Matches(list)) << "the same frame built again";
        // Changes to the frame's inputs show in the next build; changes to the list come after it.
        c.change(frame, list);
        frame.Build(list);
        c.change(frame, list);
        EXPECT_FALSE(stamp.Matches(list));
    }
}

TEST(DrawListStamp, ClearForgetsTheShownPicture) {
    Frame frame;
    DrawList list;
    DrawListStamp stamp;
    frame.Build(list);
    stamp.Capture(list);
    stamp.Clear();
    EXPECT_TRUE(stamp.empty());
    EXPECT_FALSE(stamp.Matches(list));
}

}  // namespace
}  // namespace ob
