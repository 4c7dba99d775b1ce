#include "solo/Particle.h"

#include "platform/anim/ParticleSystem.h"
#include "platform/ui/RectTransform.h"

namespace ob {

bool Particle::IsPlaying() const { return particle && particle->isPlaying(); }
void Particle::Play() {
    if (particle) particle->Play();
}
void Particle::Stop() {
    if (particle) particle->Stop();
}
void Particle::SetStartColor(const Color& color) {
    if (!particle) return;
    particle->startColorMin = color;
    particle->startColorMax = color;
}

}  // namespace ob
