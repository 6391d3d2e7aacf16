// The chest page and the reward counters as the challenge and the discovery book open them.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "shell/ItemCount.h"

#include <functional>
#include <vector>

namespace ChestPages {

// The chest page of a chest table row, its picture starting at `from`; `onClaim` when the rewards are
// credited, `onClose` when the page goes. False (logged) when no page could be made: nothing is paid.
bool OpenChest(int chestId, const engine::Vector3& from, float scale, std::function<void()> onClaim,
               std::function<void()> onClose);
// The same with a ready list of rewards; when it closes, the temporary counter bar comes up under
// `counterParent` with `coins` still to count up.
bool OpenRewards(std::vector<ItemCount> rewards, const engine::Vector3& from, float scale, std::function<void()> onClaim,
                 std::function<void()> onClose, engine::GameObject* counterParent, int coins);

}  // namespace ChestPages
