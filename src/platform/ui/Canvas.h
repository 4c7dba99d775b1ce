// Canvas: the root of an interface tree drawn over the world. A root canvas covers the screen:
// its rectangle is the screen in reference pixels (1080 x 1920 scaled to match the screen's
// height by default), placed so that the tree's world coordinates are screen pixels (origin
// bottom-left, y up). Canvases stack by `sortingOrder` (higher on top; equal orders in the order
// they were enabled). A canvas nested in another draws as part of it unless `overrideSorting`.
// A root canvas given a `targetCamera` that draws into a render texture covers that texture
// instead of the screen and is drawn into it after the camera's sprites (it takes no touches).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"

namespace ob {

class RectTransform;

class Canvas : public Copyable<Canvas> {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    Vec2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height (blended logarithmically between).
    float matchWidthOrHeight = 1;
    Ref<Camera> targetCamera;

    // Whether this (root) canvas draws into its camera's render texture.
    bool rendersToTexture() const;
    // Pixels of what the root canvas covers: the screen, or its camera's texture.
    Vec2 targetPixels() const;

    RectTransform* rectTransform() const;
    bool isRootCanvas() const;
    // The canvas this one is part of for drawing: itself when root or overriding, else the parent's.
    Canvas* drawingCanvas();
    Canvas* rootCanvas();
    // Screen pixels per reference pixel.
    float scaleFactor() const;
    static float ScaleFactorFor(Vec2 reference, float match, int screenWidth, int screenHeight);

    // Root canvases: size and place the rectangle over the screen.
    void UpdatePlacement();
    // Order of enabling, for ties of sortingOrder.
    uint64_t enableSequence() const { return _sequence; }

    std::string TypeName() const override { return "Canvas"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t _sequence = 0;
};

}  // namespace ob
