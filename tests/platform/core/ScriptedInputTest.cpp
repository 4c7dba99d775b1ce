// Scripted input reaches the frame it was queued for, in queue order, whoever queued it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob::test {
namespace {

// What each frame's input held, one line a frame.
class FrameInputLog : public Copyable<FrameInputLog> {
public:
    std::vector<std::string> frames;
    void Update() override {
        const Input& in = Engine::Get().input();
        std::string line;
        for (const PointerEvent& p : in.pointerEvents())
            line += (p.phase == PointerPhase::Down ? "down"
                     : p.phase == PointerPhase::Up ? "up"
                                                   : "other") +
                    std::to_string(p.pointerId) + " ";
        for (const KeyEvent& k : in.keyEvents()) line += std::string(k.down ? "key" : "unkey") + " ";
        line += in.inputString();
        frames.push_back(line);
    }
};

TEST(ScriptedInput, EventsArriveAtTheFrameTheyWereQueuedForInQueueOrder) {
    TestDriver d;
    auto* log = GameObject::Create("Log")->AddComponent<FrameInputLog>();
    d.Step();  // the log's first frame
    log->frames.clear();
    ScriptedInput& in = d.engine().scripted();
    in.QueueText("late", 3);
    in.QueueTap({10, 10}, 1);                        // down next frame, up the one after
    d.backend().QueueKey(KeyCode::Escape, true, 1);  // the backend's queue is the same one
    in.QueueKeyPress(KeyCode::Left, 0);
    EXPECT_EQ(d.backend().PendingEvents(), 6u);
    d.Step(5);
    EXPECT_EQ(log->frames, (std::vector<std::string>{"down1 key ", "up1 key unkey ", "", "late", ""}));
    EXPECT_EQ(in.pending(), 0u);
}

TEST(ScriptedInput, TapPathTellsAMissingObjectFromAnUnreachableOne) {
    TestDriver d;
    GameObject::Create("Lone");
    ScriptedInput& in = d.engine().scripted();
    EXPECT_EQ(in.TapPath("Nowhere"), ScriptedInput::TapResult::Missing);
    // No interface answers where it is on screen.
    EXPECT_EQ(in.TapPath("Lone"), ScriptedInput::TapResult::Unreachable);
    EXPECT_EQ(in.pending(), 0u);
}

}  // namespace
}  // namespace ob::test
