// Per-frame cost of the animation layer in the steady state: animators that swap sprites and
// move children, running tweens and shakes, particle systems, and audio sources keeping time.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/anim/AnimationBuilder.h"
#include "platform/anim/AnimationEventTable.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/anim/TweenManager.h"
#include "platform/anim/Tweens.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace ob {
namespace {

// Times Engine::Step on four scenes, one benchmark per scene. Each run builds its objects in a
// fresh Engine, steps it untimed at least once so that first-frame work stays out of the numbers,
// then steps it by kFrame once per iteration. Controller() supplies the clips and the state
// machine that the animators of a run share. TweenManager is reached through static calls, not
// through the engine, so the tween scene has to empty it by hand.
constexpr double kFrame = 1.0 / 30.0;

RuntimeAnimatorControllerPtr Controller() {
    auto tex = Texture::Create(8, 8);
    ClipBuilder idle("Idle");
    idle.Loop().Length(1);
    for (int i = 0; i < 6; ++i) idle.SpriteKey("", static_cast<float>(i) / 6, Sprite::FromTexture(tex));
    // The path "Arm" has to match the name of the child made in BM_Animators.
    idle.Key("Arm", AnimProperty::RotationZ, 0, 0)
        .Key("Arm", AnimProperty::RotationZ, 0.5f, 40)
        .Key("Arm", AnimProperty::RotationZ, 1, 0)
        .Key("Arm", AnimProperty::ColorA, 0, 1)
        .Key("Arm", AnimProperty::ColorA, 1, 0.5f)
        .Event(0.5f, "Half");
    auto attack = ClipBuilder("Attack")
                      .Length(0.5f)
                      .Key("", AnimProperty::ScaleX, 0, 1)
                      .Key("", AnimProperty::ScaleX, 0.5f, 1.2f)
                      .Build();
    // Attack lasts 0.5 s, about 15 frames, and returns to Idle by itself before the next trigger
    // 45 frames later.
    return ControllerBuilder("BenchAnimator")
        .Trigger("attack")
        .State("Idle", idle.Build())
        .State("Attack", attack)
        .Transition("Idle", "Attack", When::Trigger("attack"))
        .Transition("Attack", "Idle", When::Exit(1))
        .Build();
}

void BM_Animators(benchmark::State& state) {
    Engine engine;
    auto rac = Controller();
    const int n = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < n; ++i) {
        GameObject* o = GameObject::Create("Character");
        o->AddComponent<SpriteRenderer>();
        GameObject::Create("Arm", o)->AddComponent<SpriteRenderer>();
        o->AddComponent<AnimationEventTable>()->On("Half", [] {});
        auto* a = o->AddComponent<Animator>(rac);
        // Start phases run evenly from 0 to just below 1, so that the animators do not swap
        // sprites in step: with n = 50, animator 10 starts at 0.2.
        a->Play("Idle", 0, static_cast<float>(i) / static_cast<float>(n));
        animators.push_back(a);
    }
    engine.Step(kFrame);
    int frame = 0;
    for (auto _ : state) {
        // 45 frames are 1.5 s of game time. With n = 50 the trigger goes to indices 0, 7, 14 and
        // so on to 49, eight animators.
        if (++frame % 45 == 0)
            for (int i = 0; i < n; i += 7) animators[static_cast<size_t>(i)]->SetTrigger("attack");
        engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Animators)->Arg(50)->Arg(500);

void BM_Tweens(benchmark::State& state) {
    Engine engine;
    TweenManager::Clear();
    const int n = static_cast<int>(state.range(0));
    std::vector<GameObject*> objects;
    for (int i = 0; i < n; ++i) objects.push_back(GameObject::Create("Box"));
    engine.Step(kFrame);
    for (auto _ : state) {
        state.PauseTiming();
        // A new batch starts only when the last tween has ended, so at most n run at once. One
        // object in four shakes: 25 of 100.
        if (TweenManager::Count() == 0) {
            for (int i = 0; i < n; ++i) {
                auto& t = objects[static_cast<size_t>(i)]->transform();
                if (i % 4 == 0) Tweens::ShakeRotation(t, 2, Vec3(0, 0, 30));
                else Tweens::LocalMove(t, Vec3(1, 2, 0), 2).SetEase(Ease::InOutQuad);
            }
        }
        state.ResumeTiming();
        engine.Step(kFrame);
    }
    // Drops tweens still running, which would otherwise be carried past the end of this engine.
    TweenManager::Clear();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Tweens)->Arg(100)->Arg(1000);

void BM_Particles(benchmark::State& state) {
    Engine engine;
    const int systems = static_cast<int>(state.range(0));
    for (int i = 0; i < systems; ++i) {
        auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
        ps->looping = true;
        ps->rateOverTime = 60;
        ps->startLifetime = FloatRange(1.5f);
        ps->startSpeed = FloatRange(1, 3);
        ps->gravityModifier = 0.2f;
        ps->shape = ParticleShape::Cone;
        ps->SetAlphaFade();
        ps->sprite = Sprite::FromTexture(Texture::Create(8, 8));
    }
    // 60 steps make 2 s, longer than the 1.5 s lifetime, so births and deaths balance before
    // timing starts.
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);  // pools filled
    for (auto _ : state) engine.Step(kFrame);
    // 90 is the live count per system: 60 particles a second times 1.5 s. Change it together with
    // those two fields.
    state.SetItemsProcessed(state.iterations() * systems * 90);
}
BENCHMARK(BM_Particles)->Arg(4)->Arg(20);

void BM_AudioSources(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    auto clip = AudioClip::CreateSilent("loop", 44100 * 3);
    for (int i = 0; i < n; ++i) {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        // Looping keeps the sources playing however many frames the run takes.
        s->loop = true;
        s->Play();
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AudioSources)->Arg(32);

}  // namespace
}  // namespace ob

BENCHMARK_MAIN();
