// A headless engine (540 x 960 screen, so one screen pixel is two reference pixels) with helpers
// to build interface trees and to send raw pointer events the way a backend does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/TestDriver.h"

namespace ob::test {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override { driver = std::make_unique<TestDriver>(); }
    void TearDown() override { driver.reset(); }

    Engine& engine() { return driver->engine(); }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* o = GameObject::Create(name);
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // A rectangle of `size` reference pixels centred at `pos` (from the parent's centre).
    RectTransform* MakeRect(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos = {}) {
        RectTransform* rt = RectTransform::Create(name, parent);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    Image* MakeImage(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos = {},
                     Color color = Color::White()) {
        RectTransform* rt = MakeRect(name, parent, size, pos);
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->color = color;
        return img;
    }
    // Screen pixels of a reference point given from the canvas centre.
    static Vec2 Screen(Vec2 ref) { return {270 + ref.x * 0.5f, 480 + ref.y * 0.5f}; }

    void Pointer(PointerPhase phase, Vec2 screen, int id = 0) {
        engine().input().QueuePointer(PointerEvent{phase, id, screen});
    }
    void Down(Vec2 screen, int id = 0) { Pointer(PointerPhase::Down, screen, id); }
    void Move(Vec2 screen, int id = 0) { Pointer(PointerPhase::Move, screen, id); }
    void Up(Vec2 screen, int id = 0) { Pointer(PointerPhase::Up, screen, id); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine().Step(1.0 / 30.0);
    }
    void Tap(Vec2 screen, int id = 0) {
        Down(screen, id);
        Step();
        Up(screen, id);
        Step();
    }

    std::unique_ptr<TestDriver> driver;
};

}  // namespace ob::test
