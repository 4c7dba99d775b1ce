#include "scenes/SceneWarmUp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/core/Scene.h"
#include "platform/render/Font.h"
#include "platform/render/ISpriteTarget.h"
#include "platform/render/TextureDecoder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextGenerator.h"

namespace ob::scene_warm_up {

namespace {

// The faces the last warm-up loaded: a face lives only while something holds it, and a text's
// layout may use one only for measuring.
std::vector<FontPtr>& KeptFaces() {
    static std::vector<FontPtr> faces;
    return faces;
}

void Keep(FontPtr face) {
    std::vector<FontPtr>& kept = KeptFaces();
    if (face && std::find(kept.begin(), kept.end(), face) == kept.end()) kept.push_back(std::move(face));
}

}  // namespace

void AnnouncePictures(const Scene& scene) {
    if (!TextureDecoder::PrefetchEnabled()) return;
    std::vector<ISpriteTarget*> shown;
    std::vector<RawImage*> raw;
    for (const auto& root : scene.roots()) {
        root->GetComponentsInChildren(shown);
        root->GetComponentsInChildren(raw);
    }
    for (ISpriteTarget* t : shown) TextureDecoder::Prefetch(t->GetSprite());
    for (RawImage* r : raw) TextureDecoder::Prefetch(r->texture);
}

TextWarmer::TextWarmer(const Scene& scene) {
    KeptFaces().clear();
    for (const auto& root : scene.roots()) root->GetComponentsInChildren(_texts);
}

void TextWarmer::Step(size_t texts) {
    // The text's own layout: it loads the faces at the sizes it needs (a best-fit text's too) and
    // draws its letters into their atlases; kept by the text, it is not redone at the first frame
    // unless the text or its rectangle changes by then.
    for (size_t end = std::min(_texts.size(), _next + texts); _next < end; ++_next) {
        Text* t = _texts[_next];
        if (!t->enabled() || t->text.empty()) continue;
        // Its faces at its full size, which a best-fit text measures with, held for the others.
        const Canvas* canvas = t->canvas();
        const int px = std::max(1, static_cast<int>(std::lround(t->fontSize * (canvas ? canvas->scaleFactor() : 1))));
        const FontSource faces = TextGenerator::DefaultFonts(t->fontPath);
        Keep(faces(px, false));
        if (t->bold || t->supportRichText) Keep(faces(px, true));
        for (const LaidGlyph& g : t->layout().glyphs) Keep(g.font);
    }
}

void TextWarmer::AnnounceAtlases() const {
    for (const FontPtr& face : KeptFaces()) TextureDecoder::AnnounceReady(face->atlas());
}

}  // namespace ob::scene_warm_up
