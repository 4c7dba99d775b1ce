// ParticleSystem: bursts and rate, lifetimes, the cap, fades, gravity, spaces and the sprite pool.
#include <gtest/gtest.h>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Runs a ParticleSystem frame by frame and compares its own particle count with what is on screen.
// Each particle is shown by a child object named "Particle", and a dead one is deactivated and
// kept for reuse, so ShownParticles counts the active children only. The fixture gives each test a
// stopped, empty system with motionless particles that live half a second. Tests then set the
// fields they care about, call Play or Emit, and step the driver at 30 frames per second.
int ShownParticles(const GameObject& host) {
    int n = 0;
    for (const auto& c : host.children())
        if (c->name == "Particle" && c->activeSelf()) ++n;
    return n;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = GameObject::Create("Sparks");
        ps = host->AddComponent<ParticleSystem>();
        // Stops and clears before the fields are set, so that nothing is emitted with the
        // defaults.
        ps->Stop(true);
        // 20 pixels make 0.2 units, that is 100 pixels per unit; the size test depends on this.
        ps->sprite = Sprite::FromTexture(Texture::Create(20, 20, Color::White()), "spark");  // 0.2 units
        ps->startLifetime = FloatRange(0.5f);
        ps->startSpeed = FloatRange(0);
    }

    test::TestDriver driver;
    GameObject* host = nullptr;
    ParticleSystem* ps = nullptr;
};

TEST_F(ParticleSystemTest, BurstsEmitTheirCountAtTheirTimes) {
    // A burst is time, count, cycles and interval: the second emits 4 at 0.5 s and 4 more at 0.6
    // s. Frame by frame that is 10 at frame 1, 14 at frame 15, 4 at frame 16 once the first ten
    // have died, and 8 at frame 18.
    ps->bursts = {{0, 10}, {0.5f, 4, 2, 0.1f}};
    ps->Play();
    driver.Step(1);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_EQ(ShownParticles(*host), 10);
    driver.Step(14);  // t = 0.5: the second burst
    EXPECT_EQ(ps->particleCount(), 14);
    driver.Step(1);  // the first ones have lived their half second
    EXPECT_EQ(ps->particleCount(), 4);
    driver.Step(2);  // the repeat at 0.6
    EXPECT_EQ(ps->particleCount(), 8);
    driver.Step(30);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ShownParticles(*host), 0);
}

TEST_F(ParticleSystemTest, RateEmitsEvenlyAndTheCapHolds) {
    ps->rateOverTime = 30;
    ps->startLifetime = FloatRange(10);
    ps->Play();
    driver.Step(30);
    // One second at 30 per second gives 30, with one either way for a particle that falls on the
    // boundary. None has died, as they live 10 s.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    EXPECT_FALSE(ps->isEmitting());  // one second, not looping

    ps->Stop(true);
    ps->looping = true;
    ps->maxParticles = 12;
    ps->Play();
    driver.Step(60);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_EQ(ShownParticles(*host), 12);
}

TEST_F(ParticleSystemTest, LoopingRepeatsBursts) {
    ps->looping = true;
    ps->duration = 0.5f;
    // Lives of 6 frames end well before the next burst 15 frames later, so each rise in the count
    // below is exactly one burst.
    ps->startLifetime = FloatRange(0.2f);
    ps->bursts = {{0, 3}};
    ps->Play();
    int seen = 0;
    // 46 frames run just past 1.5 s; the next burst, at 2.0 s, would need about 60.
    for (int i = 0; i < 46; ++i) {
        const int before = ps->particleCount();
        driver.Step(1);
        if (ps->particleCount() > before) ++seen;
    }
    EXPECT_EQ(seen, 4);  // at 0, 0.5, 1.0 and 1.5 s
}

TEST_F(ParticleSystemTest, AlphaFadesOverLifeAndSizeFollowsTheSprite) {
    ps->SetAlphaFade();
    ps->startSize = FloatRange(0.4f);
    ps->sortingOrder = 7;
    ps->Emit(1);
    driver.Step(7);  // 7 of 15 frames of its life: alpha 8/15 left
    auto* r = host->FindChild("Particle")->GetComponent<SpriteRenderer>();
    EXPECT_NEAR(r->color.a, 1 - 7.0f / 15, 1e-3);
    // The scale is the wanted size divided by the sprite's own: 0.4 / 0.2 = 2.
    EXPECT_NEAR(r->transform().localScale.x, 2, 1e-5);  // 0.4 units of a 0.2-unit sprite
    EXPECT_EQ(r->sortingOrder, 7);
}

TEST_F(ParticleSystemTest, GravityPullsAndSpacesDecideWhoFollowsTheEmitter) {
    ps->gravityModifier = 1;
    ps->startLifetime = FloatRange(5);
    ps->Emit(1);
    driver.Step(30);
    // This pointer is used again after both Clear calls, which works because the pool hands the
    // same child to the next single particle.
    GameObject* p = host->FindChild("Particle");
    EXPECT_LT(p->transform().localPosition.y, -4);  // about -g t^2 / 2 = -4.9
    ps->Clear();

    ps->gravityModifier = 0;
    ps->simulationSpace = SimulationSpace::World;
    ps->Emit(1);
    // The emitter moves after the birth; a move before it would shift the particle in both spaces
    // and show no difference.
    host->transform().localPosition = Vec3(3, 0, 0);
    driver.Step(1);
    EXPECT_NEAR(p->transform().position().x, 0, 1e-4);  // stays where it was born
    ps->Clear();
    ps->simulationSpace = SimulationSpace::Local;
    ps->Emit(1);
    host->transform().localPosition = Vec3(5, 0, 0);
    driver.Step(1);
    EXPECT_NEAR(p->transform().position().x, 5, 1e-4);  // rides along
}

TEST_F(ParticleSystemTest, ConeShootsUpwardsWithinItsAngle) {
    ps->shape = ParticleShape::Cone;
    ps->angle = 10;
    // With no radius all particles start at the origin, so x against y gives the angle directly.
    ps->radius = 0;
    ps->startSpeed = FloatRange(3);
    ps->Emit(20);
    driver.Step(3);
    for (const auto& c : host->children()) {
        if (!c->activeSelf()) continue;
        const Vec3 pos = c->transform().localPosition;
        // After 0.1 s at speed 3 a particle has gone 0.3 units; at the full 10 degrees its height
        // is 0.3 * cos(10) = 0.295, just above the bound.
        EXPECT_GT(pos.y, 0.29f);
        EXPECT_LE(std::abs(pos.x), pos.y * std::tan(10 * kDeg2Rad) + 1e-4f);
    }
}

TEST_F(ParticleSystemTest, StopKeepsLiveParticlesAndClearRemovesThem) {
    ps->rateOverTime = 60;
    ps->startLifetime = FloatRange(1);
    ps->looping = true;
    ps->Play();
    driver.Step(10);
    // After 10 frames the oldest particle has used a third of its second, so the frame after Stop
    // can neither add one nor lose one.
    const int alive = ps->particleCount();
    ps->Stop();
    EXPECT_TRUE(ps->isPlaying());
    driver.Step(1);
    EXPECT_EQ(ps->particleCount(), alive);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ShownParticles(*host), 0);
}

// A finished system rests (nothing shown) until it plays again or is given particles by hand.
TEST_F(ParticleSystemTest, AFinishedSystemPlaysAgainAndTakesEmittedParticles) {
    ps->bursts = {{0, 6}};
    ps->Play();
    driver.Step(1);
    EXPECT_EQ(ShownParticles(*host), 6);
    driver.Step(30);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ShownParticles(*host), 0);
    driver.Step(5);
    ps->Play();
    driver.Step(1);
    EXPECT_EQ(ps->particleCount(), 6);
    EXPECT_EQ(ShownParticles(*host), 6);
    driver.Step(30);
    EXPECT_EQ(ShownParticles(*host), 0);
    ps->Emit(3);
    // Checked before any step: Emit shows its particles at once, even on a system that has
    // finished.
    EXPECT_EQ(ShownParticles(*host), 3);
    driver.Step(30);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ShownParticles(*host), 0);
}

TEST_F(ParticleSystemTest, CopiesStartEmptyAndPlayOnAwake) {
    ps->bursts = {{0, 5}};
    ps->Play();
    driver.Step(1);
    // The original has five live particle children at this moment. A copy that kept them would
    // show ten after its own burst.
    GameObject* copy = GameObject::Instantiate(*host);
    auto* copied = copy->GetComponent<ParticleSystem>();
    EXPECT_TRUE(copied->isPlaying());
    driver.Step(1);
    EXPECT_EQ(copied->particleCount(), 5);
    EXPECT_EQ(ShownParticles(*copy), 5);
    EXPECT_EQ(ps->particleCount(), 5);
}

}  // namespace
}  // namespace ob
