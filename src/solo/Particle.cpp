/*
 * Wraps a particle system so that finished bursts can be played again, with a pool that grows only
 * when no burst is idle.
 */
#include "solo/Particle.h"

#include "frame/Function.h"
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
    // Equal ends of the range leave one exact colour.
    particle->startColorMin = color;
    particle->startColorMax = color;
}

// The burst comes back unstarted; until it is played, another call can return the same one.
Particle* Particle::Idle(std::vector<Particle*>& pool, GameObject* templ, GameObject* parent) {
    for (Particle* p : pool)
        if (!p->IsPlaying()) return p;
    if (!templ) return nullptr;
    Particle* burst = Function::CreateCopiedObject<Particle>("particle", *templ, parent, false, true);
    if (burst) pool.push_back(burst);
    return burst;
}

}  // namespace ob
