// ParticleSystem: emits sprite particles from its object: bursts at set times and a steady rate,
// each particle with a random lifetime, speed, size, rotation and colour between two values,
// pulled by gravity and faded by colour over lifetime. Shapes: point (all directions), circle
// (outwards from inside a disc) and cone (upwards within an angle, from a disc). Particles live in
// world or local space. Drawing reuses a pool of hidden child objects with sprite renderers (at
// most maxParticles), so the render system sorts them like any sprite. Time: the engine's frame
// delta by default, or a time line of the time controller, times simulationSpeed.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"

namespace ob {

class GameObject;
class SpriteRenderer;

struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}
    constexpr FloatRange(float a, float b) : min(a), max(b) {}
    float Pick() const;
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 1;
    int cycles = 1;
    float interval = 0.01f;
};

enum class ParticleShape : uint8_t { Point, Circle, Cone };
enum class SimulationSpace : uint8_t { Local, World };

class ParticleSystem : public Copyable<ParticleSystem> {
public:
    // Main
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    float startDelay = 0;
    FloatRange startLifetime{1};
    FloatRange startSpeed{1};     // world units per second
    FloatRange startSize{0.2f};   // world units across
    FloatRange startRotation{0};  // degrees
    Color startColorMin = Color::White();
    Color startColorMax = Color::White();
    float gravityModifier = 0;  // × 9.81 units/s² downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 100;
    float simulationSpeed = 1;
    TimeLine timeLine = TimeLine::Engine;
    // Emission
    float rateOverTime = 0;  // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape
    ParticleShape shape = ParticleShape::Point;
    float radius = 0;
    float angle = 25;  // cone half-angle, degrees
    // Colour and size over lifetime (multipliers from birth to death)
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color::White();
    float sizeOverLifetimeEnd = 1;
    // Renderer
    SpritePtr sprite;
    int sortingLayer = 0;
    int sortingOrder = 0;

    void SetStartColor(Color c) { startColorMin = startColorMax = c; }
    // Fades to transparent over each particle's life.
    void SetAlphaFade() { colorOverLifetimeEnd = Color(1, 1, 1, 0); }

    void Play();
    // Stops emitting; with `clear` the live particles go too.
    void Stop(bool clear = false);
    void Clear();
    void Pause() { _paused = true; }
    void Emit(int count);

    bool isPlaying() const { return _playing && !_paused; }
    bool isEmitting() const { return _emitting && !_paused; }
    bool isPaused() const { return _paused; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    float time() const { return _time; }

    // Advances the simulation and lays the particles out; Update calls it with the frame's delta.
    void Simulate(float deltaSeconds);

    std::string TypeName() const override { return "ParticleSystem"; }
    void RemapReferences(const CloneMap& map) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        Vec3 position;  // world or local, by simulationSpace
        Vec2 velocity;
        float age = 0, lifetime = 1;
        float size = 0.2f, rotation = 0;
        Color color;
    };
    struct Slot {
        Ref<GameObject> object;
        SpriteRenderer* renderer = nullptr;
        bool shown = false;
    };

    void Spawn();
    void EmitDue(float from, float to);
    void Layout();
    Slot* SlotAt(size_t index);

    std::vector<Particle> _particles;
    std::vector<Slot> _slots;
    float _time = 0;  // seconds into the current cycle (after the delay)
    float _delayLeft = 0;
    float _rateCarry = 0;
    bool _playing = false;
    bool _emitting = false;
    bool _laidOutEmpty = false;  // the last layout had no particles (every slot hidden)
    bool _paused = false;
    bool _started = false;  // first cycle's time-zero bursts not fired yet
};

}  // namespace ob
