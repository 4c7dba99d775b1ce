// The input forwarder's desktop keys: the left-hand keys are the red button, the right-hand
// keys the blue one, and nothing else presses a pattern button.
#include "solo/InputController.h"

#include <gtest/gtest.h>

namespace ob {
namespace {

TEST(InputController, DesktopKeysStandForTheTwoButtons) {
    const std::pair<KeyCode, int> cases[] = {
        {KeyCode::Left, 0}, {KeyCode::A, 0},  {KeyCode::F, 0},     {KeyCode::Z, 0},       {KeyCode::Right, 1},
        {KeyCode::D, 1},    {KeyCode::J, 1},  {KeyCode::X, 1},     {KeyCode::Escape, -1}, {KeyCode::Space, -1},
        {KeyCode::Up, -1},  {KeyCode::S, -1}, {KeyCode::None, -1},
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(InputController::PatternValueForKey(key), value) << static_cast<int>(key);
}

}  // namespace
}  // namespace ob
