/*
 * Opens a chest page either from a chest id or from a ready list of rewards, handing both
 * callbacks on to the page and turning a failed creation into a log line and false. The reward
 * form also sets up the counters for the page's closing, which needs the page to exist first.
 */
#include "meta/challenge/ChestPages.h"

#include "meta/chest/OpenChestPage.h"
#include "shell/DebugLog.h"

#include <string>
#include <utility>

namespace ChestPages {

bool OpenChest(int chestId, const engine::Vector3& from, float scale, std::function<void()> onClaim,
               std::function<void()> onClose) {
    if (OpenChestPage::CreateChestPage(chestId, from, scale, std::move(onClaim), std::move(onClose))) return true;
    DebugLog::LogError("no chest page for chest " + std::to_string(chestId), "ChestPages");
    return false;
}

bool OpenRewards(std::vector<ItemCount> rewards, const engine::Vector3& from, float scale, std::function<void()> onClaim,
                 std::function<void()> onClose, engine::GameObject* counterParent, int coins) {
    OpenChestPage* page =
        OpenChestPage::CreateChestPage(std::move(rewards), from, scale, std::move(onClaim), std::move(onClose));
    if (!page) {
        DebugLog::LogError("no chest page for a reward list", "ChestPages");
        return false;
    }
    // Without a parent the page still opens and the result is still true; only the extra counters
    // are left out, and coins goes unused.
    if (counterParent) page->SetCloseWithExtraProfileAssetCounters(counterParent, coins);
    return true;
}

}  // namespace ChestPages
