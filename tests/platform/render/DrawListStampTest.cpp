/*
 * Checks that a stamp taken of one draw list can tell whether a later list shows the same picture
 * and, if not, which areas may differ. The tests fill a list, capture it, change the frame or the
 * list, fill it again and ask the stamp about the result. The area test also renders both lists
 * and compares them pixel by pixel, so the reported areas are judged against real output. Textures
 * are shared between the two lists, so a texture edit reaches both, and the capture and first
 * render must come before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/render/DrawListStamp.h"
#include "platform/render/SoftwareRenderer.h"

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

    // Begin empties the list first, so one list can be built again and again with the items in the
    // same places: 0 is the quad, 1 the rect, 2 the mesh. The cases that edit item 0 rely on this.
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
        // Masks are named by their index in the list, so the mask has to be added before an item
        // can refer to it; here one index is passed by address with a count of 1.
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
        // A new frame, list and stamp for each case, so that a change made in one cannot carry
        // over into the next.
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
        // The change runs on both sides of this build because one function type serves both kinds.
        // For the moving quad, the first call takes x from 10 to 10.5 and this build picks it up;
        // the second call comes too late to matter. For the clip rect, this build drops the edit
        // of the first call and the second call makes it again.
        frame.Build(list);
        c.change(frame, list);
        EXPECT_FALSE(stamp.Matches(list));
    }
}

// A picture with ink only in texels [x0, x1) x [y0, y1), varied so that every texel differs.
TexturePtr Inked(int w, int h, int x0, int y0, int x1, int y1) {
    // Red steps by 7 a column and green by 5 a row, which keeps neighbours apart even where a byte
    // wraps: column 30 gives 250, column 31 gives 257, stored as 1. Alpha stays within 120 to 219,
    // so the backdrop shows through the ink.
    TexturePtr t = Texture::Create(w, h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            t->SetPixel(x, y,
                        Color::FromBytes(static_cast<uint8_t>(40 + 7 * x), static_cast<uint8_t>(60 + 5 * y), 200,
                                         static_cast<uint8_t>(120 + (x + y) % 100)));
    return t;
}

// One quad over an opaque backdrop, drawn as it was and as it is.
struct Look {
    TexturePtr texture;
    Rect uv;
    Affine2 transform;
    float alpha = 1;
    bool clip = false;
    Rect clipRect;
    bool point = false;
};

void BuildLook(DrawList& list, const Look& look) {
    // The quad goes in second, at order 1, so it is drawn over the backdrop and the test can fetch
    // its bounds as item 1.
    list.Begin(160, 120);
    list.AddRect({0, 0, 160, 120}, Color::FromBytes(30, 90, 60), DrawKey{});
    DrawKey key;
    key.order = 1;
    DrawItem& item = list.AddQuad(look.texture, look.uv, look.transform, {1, 1, 1, look.alpha}, key);
    item.hasClip = look.clip;
    item.clipRect = look.clipRect;
    item.forcePointSampling = look.point;
}

// Two demands pull against each other: a differing pixel must lie in some area, which an answer of
// the whole frame would meet, and a Tight case limits the total area, which an empty answer would
// meet. Only areas that follow the ink pass both.
TEST(DrawListStamp, ChangedAreasHoldEveryPixelThatDiffersAndOnlyWhereInkReaches) {
    // Ink in the middle of a 32 x 32 picture, its far edges on the last texel of a clear block
    // (where a fetch half a texel beyond still reads it).
    const TexturePtr art = Inked(32, 32, 9, 10, 24, 16);
    const Affine2 big{96, 0, 0, 96, 20, 10};  // three pixels a texel
    struct Case {
        const char* what;
        Look before, after;
        std::function<void(const Look& before, const Look& after)> between;  // after the first frame
        // Tight: the areas are well inside the quads'. Whole: no picture whose ink can be told
        // (pixels changed since, or never drawn): they hold the quad as it is now.
        enum { Tight, Whole } expect;
    };
    const Rect all{0, 0, 32, 32};
    Look pulse{art, all, big, 0.7f};
    Look pulsed = pulse;
    pulsed.alpha = 0.8f;
    Look flipped = pulse;
    // A negative scale mirrors about the translation, so tx becomes the right edge: the quad spans
    // x from 130 - 96 = 34 to 130.
    flipped.transform = {-96, 0, 0, 96, 130, 10};
    Look flippedY = flipped;
    flippedY.transform.d = -96;
    flippedY.transform.ty = 110;
    Look turned = pulse;
    turned.transform = Affine2::TRS({70, 20}, 30, {80, 70});
    Look turnedMore = turned;
    turnedMore.transform = Affine2::TRS({70, 20}, 33, {84, 72});
    Look small = pulse;
    // 32 texels fall on 11.3 pixels across, about 2.8 texels a pixel, so the picture is shrunk
    // rather than enlarged.
    small.transform = {11.3f, 0, 0, 9.7f, 40.25f, 50.6f};
    Look smaller = small;
    smaller.transform = {10.9f, 0, 0, 9.1f, 40.75f, 50.1f};
    Look clipped = pulse;
    clipped.clip = true;
    // The clip spans x 30 to 100 and y 20 to 60, cutting into a quad that spans 20 to 116 and 10
    // to 106.
    clipped.clipRect = {30, 20, 70, 40};
    Look point = pulse;
    point.point = true;
    point.transform = {100.5f, 0, 0, 93.3f, 20.3f, 10.1f};
    Look exact = point;
    // Copied from the point-sampled look, so that setting has to be turned off again.
    exact.point = false;
    exact.transform = {32, 0, 0, 32, 40, 30};  // a texel a pixel
    Look exactMoved = exact;
    exactMoved.transform.tx = 47;
    // An atlas of two 32 x 32 cells, ink at the cells' shared edge and in the middle of the second.
    const TexturePtr atlas = Inked(64, 32, 30, 4, 34, 12);
    // This patch, columns 44 to 54, lies wholly in the second cell; the first one covers columns
    // 30 to 33, two on either side of the edge at 32.
    for (int y = 20; y < 27; ++y)
        for (int x = 44; x < 55; ++x) atlas->SetPixel(x, y, Color::White());
    Look cell0{atlas, {0, 0, 32, 32}, big, 1};
    Look cell1{atlas, {32, 0, 32, 32}, big, 1};
    // The source spans x 40.5 to 59.5 and y 17.25 to 30.25: it starts inside a texel, holds the
    // second patch whole and leaves out the first.
    Look subRect{atlas, {40.5f, 17.25f, 19, 13}, {90, 0, 0, 70, 30, 20}, 0.9f};
    Look subRectPulsed = subRect;
    subRectPulsed.alpha = 0.5f;
    // A picture whose ink moves; a picture never drawn (no clear blocks yet); a clear one.
    const TexturePtr moving = Inked(32, 32, 2, 3, 9, 8);
    Look moved{moving, all, big, 1};
    const TexturePtr fresh = Inked(32, 32, 20, 20, 28, 30);
    Look freshLook{fresh, all, big, 1};
    const TexturePtr empty = Texture::Create(32, 32);
    Look clear{empty, all, big, 1};
    Look clearMoved = clear;
    clearMoved.transform.tx = 30;

    // Before and after use the same texture here, so an edit made through one shows in both. The
    // new ink, columns 20 to 30 and rows 22 to 30, does not touch the old, columns 2 to 8 and rows
    // 3 to 7. Whether ClearBlocks runs after MarkDirty decides between tight areas and the whole
    // quad.
    auto moveInk = [](bool makeBlocks) {
        return [makeBlocks](const Look& before, const Look&) {
            before.texture->Fill(Color::Clear());
            for (int y = 22; y < 31; ++y)
                for (int x = 20; x < 31; ++x) before.texture->SetPixel(x, y, Color::FromBytes(200, 10, 10, 180));
            before.texture->MarkDirty();
            if (makeBlocks) before.texture->ClearBlocks();
        };
    };
    const Case cases[] = {
        {"a scaled picture's tint pulses", pulse, pulsed, nullptr, Case::Tight},
        {"flipped left to right", pulse, flipped, nullptr, Case::Tight},
        {"flipped both ways, tint pulsing", flippedY,
         [&] {
             Look l = flippedY;
             l.alpha = 0.3f;
             return l;
         }(),
         nullptr, Case::Tight},
        {"turned, then turned and scaled more", turned, turnedMore, nullptr, Case::Tight},
        {"scaled down, off whole pixels", small, smaller, nullptr, Case::Tight},
        {"clipped", clipped,
         [&] {
             Look l = clipped;
             l.alpha = 0.4f;
             return l;
         }(),
         nullptr, Case::Tight},
        {"point sampled", point,
         [&] {
             Look l = point;
             l.alpha = 0.5f;
             return l;
         }(),
         nullptr, Case::Tight},
        {"a texel a pixel, moved", exact, exactMoved, nullptr, Case::Tight},
        {"the next cell of an atlas", cell0, cell1, nullptr, Case::Tight},
        {"a sub-rectangle of an atlas", subRect, subRectPulsed, nullptr, Case::Tight},
        {"the picture's ink moves, its blocks found again", moved, moved, moveInk(true), Case::Tight},
        {"the picture's ink moves, no blocks found since", moved, moved, moveInk(false), Case::Whole},
        {"another picture, never drawn", pulse, freshLook, nullptr, Case::Whole},
        {"a clear picture moves", clear, clearMoved, nullptr, Case::Tight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case from pictures as made (a case may change them).
        moving->Fill(Color::Clear());
        for (int y = 3; y < 8; ++y)
            for (int x = 2; x < 9; ++x) moving->SetPixel(x, y, Color::FromBytes(10, 200, 10, 255));
        moving->MarkDirty();
        SoftwareRenderer renderer;
        DrawList first, second;
        BuildLook(first, c.before);
        Texture was, is;
        renderer.Render(first, was);
        DrawListStamp stamp;
        // Captured before the pictures are edited, so the stamp describes them as the first render
        // showed them.
        stamp.Capture(first);
        if (c.between) c.between(c.before, c.after);
        BuildLook(second, c.after);
        std::vector<Rect> areas;
        // Asked before the second list is rendered, so the picture never drawn is still undrawn
        // when the stamp has to judge it.
        ASSERT_TRUE(stamp.ChangedAreas(second, areas));
        renderer.Render(second, is);
        // Every pixel that differs has its centre in an area (rows of the picture from the top).
        int differing = 0, outside = 0;
        for (int y = 0; y < is.height(); ++y)
            for (int x = 0; x < is.width(); ++x) {
                if (std::memcmp(was.PixelAt(x, y), is.PixelAt(x, y), 4) == 0) continue;
                ++differing;
                // Areas count y from the bottom, rows from the top: in a picture 120 high, row 0
                // has its centre at 119.5.
                const float cx = x + 0.5f, cy = static_cast<float>(is.height() - y) - 0.5f;
                bool in = false;
                for (const Rect& a : areas)
                    in = in || (cx >= a.x && cx <= a.x + a.width && cy >= a.y && cy <= a.y + a.height);
                // All strays are counted but only the first three reported, so a wide miss does
                // not flood the output.
                if (!in && ++outside <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " changed outside the areas";
            }
        EXPECT_EQ(outside, 0) << "of " << differing << " changed pixels";
        // A clear picture leaves the backdrop as it was wherever it moves; in the other cases, no
        // difference would mean that nothing was tested.
        if (c.after.texture != empty) {
            EXPECT_GT(differing, 0);
        }
        float area = 0, quads = 0;
        for (const Rect& a : areas) area += a.width * a.height;
        // For the pulsing tint the two bounds add up to 2 x 96 x 96 = 18432, so the areas must
        // total less than about 16589.
        for (const DrawList* l : {&first, &second}) {
            const Rect b = l->Bounds(l->items()[1]);
            quads += b.width * b.height;
        }
        const Rect now = second.Bounds(second.items()[1]);
        // A Whole case needs an area equal to the quad's present bounds, not just one that covers
        // them.
        if (c.expect == Case::Tight) EXPECT_LT(area, 0.9f * quads);
        else EXPECT_TRUE(std::find(areas.begin(), areas.end(), now) != areas.end());
    }
}

TEST(DrawListStamp, ClearForgetsTheShownPicture) {
    Frame frame;
    DrawList list;
    DrawListStamp stamp;
    frame.Build(list);
    stamp.Capture(list);
    // The list stays as captured, so the failed match below can only come from this call.
    stamp.Clear();
    EXPECT_TRUE(stamp.empty());
    EXPECT_FALSE(stamp.Matches(list));
}

}  // namespace
}  // namespace ob
