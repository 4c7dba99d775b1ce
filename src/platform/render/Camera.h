// Camera: an orthographic 2D camera at its object's position, turned by its object's rotation
// about z. `orthographicSize` is half the view height in world units; the width follows the
// aspect of its pixel rectangle. Screen points are drawable pixels from the bottom-left, y up;
// z of a screen point is the distance in front of the camera. Cameras draw in ascending `depth`;
// one with a `targetTexture` draws into that texture instead of the screen.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ob {

class Camera : public Copyable<Camera> {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor = Color::FromBytes(49, 77, 121);
    bool clearWithBackground = true;  // false: draws over what is there (no clear)
    int depth = -1;
    Rect rect{0, 0, 1, 1};  // viewport in normalized target units
    TexturePtr targetTexture;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit i shows objects with layer i

    // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr when none.
    static Camera* main();
    // Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // Size of what the camera draws into: the target texture, else the screen (ApplicationInfo).
    int targetWidth() const;
    int targetHeight() const;
    Rect pixelRect() const;  // viewport in target pixels
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    Affine2 WorldToViewMatrix() const;  // camera space: origin at the camera, axes turned with it
    Affine2 WorldToScreenMatrix() const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    float PixelsPerWorldUnit() const;  // at the current size

    std::string TypeName() const override { return "Camera"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ob
