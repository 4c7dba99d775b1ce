// One pooled particle burst of the pattern round (the colour of the block that was pressed).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ob {

class GameObject;
class ParticleSystem;
class RectTransform;

class Particle : public Copyable<Particle> {
public:
    Ref<ParticleSystem> particle;
    Ref<RectTransform> rectTransform;

    bool IsPlaying() const;
    void Play();
    void Stop();
    void SetStartColor(const Color& color);

    // A burst of `pool` that is not playing, else a new copy of `templ` under `parent` added to
    // the pool; null without a template.
    static Particle* Idle(std::vector<Particle*>& pool, GameObject* templ, GameObject* parent);
};

}  // namespace ob
