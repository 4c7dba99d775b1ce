/*
 * Each call takes the target's local point to the screen, then into the world, and moves this
 * object there, keeping its own z.
 */
#include "scenes/ScreenPointFollower.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace ob {

void ScreenPointFollower::Follow() {
    Camera* camera = Camera::main();
    if (!target || !camera) return;
    target->SyncChain();
    const Vec2 screen = target->LocalToWorld().Apply(localPoint);
    const Vec3 world = camera->ScreenToWorldPoint(Vec3(screen.x, screen.y, depth));
    transform().SetPosition(Vec3(world.x, world.y, transform().position().z));
    // With `referenceSize` 5, an orthographic size of 10 gives scale 2.
    const float scale = referenceSize > 0 ? camera->orthographicSize / referenceSize : 1;
    transform().localScale = Vec3(scale, scale, 1);
}

}  // namespace ob
