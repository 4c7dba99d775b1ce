// One pooled particle burst of the pattern round (the colour of the block that was pressed).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ob {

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

};

}  // namespace ob
