/*
 * Simulates particles as plain values and mirrors them onto pooled child objects. Play() starts a
 * cycle, and Update() feeds frame time to Simulate(), which ages and moves the live particles,
 * drops the dead, emits what is due and calls Layout(). Slot i shows particle i, so a slot may
 * show a different particle after a removal, and Layout() therefore rewrites every visible
 * property. Stopping emission lets the live particles run out before playing ends, unless they are
 * cleared.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/SpriteRenderer.h"

namespace ob {

float FloatRange::Pick() const { return min == max ? min : Random::Range(min, max); }

void ParticleSystem::OnEnable() {
    if (playOnAwake && !_playing) Play();
}

void ParticleSystem::Update() {
    if (!Engine::Exists()) return;
    Simulate(Engine::Get().Delta(timeLine));
}

void ParticleSystem::Play() {
    // Resuming a paused run keeps its time and delay. Otherwise Play() restarts the cycle, leaving
    // live particles in place.
    if (_paused) {
        _paused = false;
        if (_playing) return;
    }
    _playing = true;
    _emitting = true;
    _time = 0;
    _delayLeft = startDelay;
    _rateCarry = 0;
    _started = true;
}

void ParticleSystem::Stop(bool clear) {
    _emitting = false;
    _paused = false;
    if (clear) Clear();
    // With particles still alive, playing stays true until Simulate() sees the last one die.
    if (_particles.empty()) _playing = false;
}

void ParticleSystem::Clear() {
    _particles.clear();
    Layout();
}

void ParticleSystem::Emit(int count) {
    // Works without Play(), since Simulate() keeps running while particles are alive. A count of
    // zero or less adds none.
    for (int i = 0; i < count; ++i) Spawn();
    Layout();
}

void ParticleSystem::Spawn() {
    // At the limit a new particle is dropped, not queued for later.
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    Particle p;
    Vec2 origin{0, 0};
    Vec2 dir{0, 1};
    switch (shape) {
        case ParticleShape::Point: {
            const float a = Random::Range(0.0f, 360.0f) * kDeg2Rad;
            dir = {std::cos(a), std::sin(a)};
            break;
        }
        case ParticleShape::Circle: {
            const Vec2 in = Random::InsideUnitCircle();
            origin = in * radius;
            const float len = in.Length();
            // Too close to the centre there is no usable outward direction, and dividing by the
            // length could blow up, so a random one is taken.
            if (len > 1e-5f) {
                dir = in / len;
            } else {
                const float a = Random::Range(0.0f, 360.0f) * kDeg2Rad;
                dir = {std::cos(a), std::sin(a)};
            }
            break;
        }
        case ParticleShape::Cone: {
            origin = {Random::Range(-radius, radius), 0};
            // 90 degrees points up, so an angle of 25 gives directions from 65 to 115 degrees.
            const float a = (90 + Random::Range(-angle, angle)) * kDeg2Rad;
            dir = {std::cos(a), std::sin(a)};
            break;
        }
    }
    const float speed = startSpeed.Pick();
    p.position = Vec3(origin);
    p.velocity = dir * speed;
    if (simulationSpace == SimulationSpace::World && gameObject()) {
        const Transform& t = gameObject()->transform();
        p.position = t.TransformPoint(Vec3(origin));
        p.velocity = t.localToWorldMatrix().ApplyVector(p.velocity);
        const Vec3 s = t.lossyScale();
        if (s.x != 0) p.velocity = p.velocity / std::abs(s.x);  // direction turns with the object, speed does not scale
    }
    // The floor keeps the division by lifetime in Layout() finite.
    p.lifetime = std::max(startLifetime.Pick(), 1e-4f);
    p.size = startSize.Pick();
    p.rotation = startRotation.Pick();
    // One random factor serves all channels, so the colour lies on the blend between the two ends.
    p.color = Lerp(startColorMin, startColorMax, Random::Value());
    _particles.push_back(p);
}

void ParticleSystem::EmitDue(float from, float to) {
    // Bursts whose time (or a repeat of it) falls in (from, to]; time 0 counts on the first step.
    for (const auto& b : bursts) {
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
            // A burst at 0.2 with 3 cycles and interval 0.1 fires at about 0.2, 0.3 and 0.4.
            // Leaving out the start of the range stops a burst on the border of two steps from
            // firing twice.
            const float at = b.time + static_cast<float>(c) * b.interval;
            const bool inside = (_started ? at >= from : at > from) && at <= to;
            if (inside && at <= duration) {
                for (int i = 0; i < b.count; ++i) Spawn();
            }
        }
    }
    _started = false;
    if (rateOverTime > 0) {
        // The fraction is carried over so that short steps keep the rate: at 10 per second, a step
        // of 0.25 gives 2.5, so 2 spawn, and the next reaches 3.0 and spawns 3.
        _rateCarry += (to - from) * rateOverTime;
        const int n = static_cast<int>(_rateCarry);
        _rateCarry -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) Spawn();
    }
}

void ParticleSystem::Simulate(float deltaSeconds) {
    if (_paused) return;
    // Finished, with its slots hidden: nothing to age, emit or lay out until it plays again.
    if (!_playing && _particles.empty() && _laidOutEmpty) return;
    const float dt = deltaSeconds * simulationSpeed;
    if (dt <= 0) return;

    // Age and move the live particles first, so newborns start where they are born.
    const float g = gravityModifier * 9.81f;
    for (auto& p : _particles) {
        p.age += dt;
        p.velocity.y -= g * dt;
        p.position += Vec3(p.velocity * dt);
    }
    // Removed before emission, so the freed places count towards maxParticles in this same step.
    _particles.erase(
        std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        _particles.end());

    if (_emitting) {
        float left = dt;
        if (_delayLeft > 0) {
            // Only the time beyond the delay emits: a step of 0.5 with 0.2 of delay left emits for
            // 0.3.
            const float used = std::min(_delayLeft, left);
            _delayLeft -= used;
            left -= used;
        }
        while (left > 0 && _emitting && _delayLeft <= 0) {
            // The step is cut at the end of the cycle. With duration 1, time 0.9 and 0.3 left, it
            // runs 0.1, wraps to 0 and then runs 0.2.
            const float step = std::min(left, std::max(duration - _time, 0.0f));
            EmitDue(_time, _time + step);
            _time += step;
            left -= step;
            if (_time >= duration) {
                // A zero duration must end emission even when looping, or this loop would never
                // use up the remaining time.
                if (looping && duration > 0) {
                    _time = 0;
                    // Armed again so that bursts at time 0 fire in each new cycle.
                    _started = true;
                } else {
                    _emitting = false;
                }
            }
            if (step <= 0 && !looping) break;
        }
    }
    if (!_emitting && _particles.empty()) _playing = false;
    Layout();
}

ParticleSystem::Slot* ParticleSystem::SlotAt(size_t index) {
    // The pool grows on demand and is never shrunk here. Growth can move the slots, so the
    // returned pointer is good only until the next call.
    while (_slots.size() <= index) {
        GameObject* child = GameObject::Create("Particle", gameObject());
        auto* r = child->AddComponent<SpriteRenderer>();
        child->SetActive(false);
        _slots.push_back(Slot{child, r, false});
    }
    Slot& s = _slots[index];
    if (!s.object) return nullptr;
    return &s;
}

void ParticleSystem::Layout() {
    GameObject* host = gameObject();
    if (!host) return;
    const Vec3 parentScale = host->transform().lossyScale();
    const float spriteWidth = sprite ? sprite->worldSize().x : 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Slot* s = SlotAt(i);
        if (!s) continue;
        const Particle& p = _particles[i];
        const float life = p.age / p.lifetime;
        GameObject* o = s->object.get();
        Transform& t = o->transform();
        const float size = p.size * Lerp(1.0f, sizeOverLifetimeEnd, life);
        // Turns a width in world units into a scale: size 0.2 with a sprite 0.5 wide gives 0.4.
        // Without a sprite width the size itself is the scale.
        float scale = spriteWidth > 0 ? size / spriteWidth : size;
        if (simulationSpace == SimulationSpace::World) {
            t.SetPosition(p.position);
            // The child inherits the host's scale, so it is divided out; in local space particles
            // scale with the host.
            if (parentScale.x != 0) scale /= std::abs(parentScale.x);
        } else {
            t.localPosition = p.position;
        }
        t.localScale = Vec3(scale, scale, 1);
        t.localEulerAngles = Vec3(0, 0, p.rotation);
        s->renderer->sprite = sprite;
        s->renderer->color = p.color * Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, life);
        s->renderer->sortingLayer = sortingLayer;
        s->renderer->sortingOrder = sortingOrder;
        // Activated after it has been placed and coloured, and only when it was hidden.
        if (!s->shown) {
            s->shown = true;
            o->SetActive(true);
        }
    }
    for (size_t i = _particles.size(); i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        if (s.shown && s.object) s.object->SetActive(false);
        s.shown = false;
    }
    _laidOutEmpty = _particles.empty();
}

void ParticleSystem::RemapReferences(const CloneMap&) {
    // The slot objects are the copy's own by now; their renderers follow them.
    for (auto& s : _slots) {
        GameObject* copy = s.object.get();
        // The copied raw pointer cannot be relied on to name the copy's renderer, so it is looked
        // up again. A slot without one is emptied, and Layout() then skips it.
        s.renderer = copy ? copy->GetComponent<SpriteRenderer>() : nullptr;
        if (!s.renderer) s.object = nullptr;
    }
    // A copy starts afresh (playing on awake if asked); its pooled children are hidden on the
    // first layout.
    _particles.clear();
    _playing = _emitting = _paused = false;
    // Must be false, or Simulate() would return early and the copied children would stay visible.
    _laidOutEmpty = false;
    _time = 0;
}

}  // namespace ob
