/*
 * Keeps the list of enabled cameras and converts points between world, screen and viewport space.
 * OnEnable and OnDisable maintain the list that main and allCameras read. The screen and viewport
 * conversions build on pixelRect and WorldToScreenMatrix, which are worked out anew on each call,
 * so a change of size, position or target takes effect at once.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace ob {

namespace {

// Holds plain pointers and owns none of them, so a camera must leave through OnDisable before it
// is destroyed.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::OnEnable() { Registry().push_back(this); }

void Camera::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

Camera* Camera::main() {
    const auto& r = Registry();
    for (Camera* c : r)
        if (c->gameObject() && c->gameObject()->tag == "MainCamera") return c;
    return r.empty() ? nullptr : r.front();
}

int Camera::targetWidth() const {
    if (targetTexture) return targetTexture->width();
    // Without an engine the size is 0, and aspect then falls back to 1.
    return Engine::Exists() ? Engine::Get().app().screenWidth : 0;
}

int Camera::targetHeight() const {
    if (targetTexture) return targetTexture->height();
    return Engine::Exists() ? Engine::Get().app().screenHeight : 0;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.0f;
}

Affine2 Camera::WorldToViewMatrix() const {
    // The camera's own scale does not zoom: only its position and turn count.
    const Vec3 pos = transform().position();
    return Affine2::TRS(pos.xy(), transform().rotationZ(), {1, 1}).Inverse();
}

float Camera::PixelsPerWorldUnit() const {
    // Keeps the division below defined for a size of 0. A view 720 pixels high with size 5 gives
    // 720 / 10 = 72 pixels per unit.
    const float size = orthographicSize != 0 ? orthographicSize : 1e-6f;
    return pixelRect().height / (2.0f * size);
}

Affine2 Camera::WorldToScreenMatrix() const {
    const Rect p = pixelRect();
    const float k = PixelsPerWorldUnit();
    // Puts the camera's position in the middle of its pixel rectangle: (640, 360) for a full 1280
    // x 720 target.
    const Affine2 viewToScreen{k, 0, 0, k, p.x + p.width * 0.5f, p.y + p.height * 0.5f};
    return viewToScreen * WorldToViewMatrix();
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 s = WorldToScreenMatrix().Apply(world.xy());
    return {s.x, s.y, world.z - transform().position().z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 w = WorldToScreenMatrix().Inverse().Apply(screen.xy());
    // Adding the camera's z undoes the subtraction in WorldToScreenPoint, so a point survives the
    // round trip.
    return {w.x, w.y, transform().position().z + screen.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 s = WorldToScreenPoint(world);
    const Rect p = pixelRect();
    return {p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Rect p = pixelRect();
    return ScreenToWorldPoint({p.x + viewport.x * p.width, p.y + viewport.y * p.height, viewport.z});
}

}  // namespace ob
