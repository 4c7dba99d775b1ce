/*
 * Sizes and places root canvases so that world units match pixels of the screen or texture, and
 * finds the canvas a nested one scales or draws with. Enabling registers the canvas and places a
 * root at once; disabling takes it out again. The pixel size goes through ScaleFactorFor into
 * UpdatePlacement, which has to run again whenever that size changes.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace ob {

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    UISystem* ui = UISystem::Get();
    // Taken anew on each enable, so a canvas switched off and on again counts as the latest among
    // equal sorting orders.
    _sequence = ui->NextSequence();
    ui->Register(this);
    if (isRootCanvas()) UpdatePlacement();
}

void Canvas::OnDisable() {
    // The system may be absent here, and then there is nothing to leave.
    if (UISystem* ui = UISystem::Existing()) ui->Unregister(this);
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

// A disabled canvas above still counts, so the one below it does not become a root.
// drawingCanvas() differs: it skips disabled ones.
bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

Canvas* Canvas::drawingCanvas() {
    if (overrideSorting) return this;
    // The nearest enabled canvas above answers in turn, so the search ends at the first overriding
    // one or at the topmost enabled one.
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return c->drawingCanvas();
    return this;
}

float Canvas::ScaleFactorFor(Vec2 reference, float match, int screenWidth, int screenHeight) {
    if (reference.x <= 0 || reference.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    // Blending logarithms makes half and double cancel out. Reference 1080 x 1920 on 540 x 3840
    // gives -1 and 1; a match of 0.5 blends them to 0, a factor of 1, where a plain average of 0.5
    // and 2 would give 1.25.
    const float lw = std::log2(static_cast<float>(screenWidth) / reference.x);
    const float lh = std::log2(static_cast<float>(screenHeight) / reference.y);
    return std::exp2(Lerp(lw, lh, Clamp01(match)));
}

bool Canvas::rendersToTexture() const {
    const Camera* cam = targetCamera.get();
    return cam && cam->targetTexture && isRootCanvas();
}

Vec2 Canvas::targetPixels() const {
    if (rendersToTexture()) {
        const Texture& t = *targetCamera->targetTexture;
        return {static_cast<float>(t.width()), static_cast<float>(t.height())};
    }
    const ApplicationInfo& app = Engine::Get().app();
    return {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
}

float Canvas::scaleFactor() const {
    const Canvas* root = this;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    const Vec2 px = root->targetPixels();
    return ScaleFactorFor(root->referenceResolution, root->matchWidthOrHeight, static_cast<int>(px.x),
                          static_cast<int>(px.y));
}

void Canvas::UpdatePlacement() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas()) return;
    const Vec2 px = targetPixels();
    const float s = scaleFactor();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    // Size times scale gives the pixels back: at 1440 x 2560 with match 1, s is 1.333 and the size
    // 1080 x 1920.
    rt->SetSizeDelta({px.x / s, px.y / s});
    Transform& t = transform();
    t.localScale = {s, s, 1};
    t.localEulerAngles = {};
    t.SetPosition({px.x * 0.5f, px.y * 0.5f, t.position().z});
    if (Transform* p = t.parent()) {
        // Under a scaled or turned parent the canvas still covers the screen exactly.
        const Affine2 inv = p->worldToLocalMatrix();
        // Lengths from the inverse matrix undo the parent's scale: under a parent scaled by 2, sx
        // is 0.5, and 2 * 0.5 * s is s again.
        const float sx = std::sqrt(inv.a * inv.a + inv.b * inv.b), sy = std::sqrt(inv.c * inv.c + inv.d * inv.d);
        t.localScale = {s * sx, s * sy, 1};
        t.localEulerAngles.z = -p->rotationZ();
    }
}

}  // namespace ob
