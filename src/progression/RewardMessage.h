// The reward message the quest and achievement panels share: showing the reward text, and the
// claim that runs 0.5 s after the message is closed while a touch blocker covers the panel.
#pragma once

#include <functional>

#include "data/ItemType.h"

namespace ob {

class Component;
class GameObject;
class SimpleBackClosablePanel;

namespace reward_message {

// Shows the message with "13111" (gold) or "13112" (tokens), "|X|" replaced by `value`.
void Show(SimpleBackClosablePanel* message, ItemType itemType, int value);
// When the message closes: the blocker on, the message hidden, and after 0.5 s of interface
// time `action` runs and the blocker goes off. The routine runs on `host` (the panel).
void SetAction(Component* host, SimpleBackClosablePanel* message, GameObject* touchBlockingPopup,
               std::function<void()> action);

}  // namespace reward_message
}  // namespace ob
