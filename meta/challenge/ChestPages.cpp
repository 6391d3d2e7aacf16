#include "meta/challenge/ChestPages.h"

#include "shell/DebugLog.h"

#if __has_include("meta/chest/OpenChestPage.h")
#include "meta/chest/OpenChestPage.h"
#define KNOTWELL_HAS_CHEST_PAGE 1
#endif

#include <utility>

namespace ChestPages {

bool OpenChest(int chestId, const engine::Vector3& from, float scale, std::function<void()> onClaim,
               std::function<void()> onClose) {
#ifdef KNOTWELL_HAS_CHEST_PAGE
    if (OpenChestPage::CreateChestPage(chestId, from, scale, std::move(onClaim), std::move(onClose))) return true;
#else
    (void)chestId, (void)from, (void)scale, (void)onClaim, (void)onClose;
#endif
    DebugLog::LogError("no chest page for chest " + std::to_string(chestId), "ChestPages");
    return false;
}

bool OpenRewards(std::vector<ItemCount> rewards, const engine::Vector3& from, float scale, std::function<void()> onClaim,
                 std::function<void()> onClose, engine::GameObject* counterParent, int coins) {
#ifdef KNOTWELL_HAS_CHEST_PAGE
    if (OpenChestPage* page = OpenChestPage::CreateChestPage(std::move(rewards), from, scale, std::move(onClaim),
                                                             std::move(onClose))) {
        if (counterParent) page->SetCloseWithExtraProfileAssetCounters(counterParent, coins);
        return true;
    }
#else
    (void)rewards, (void)from, (void)scale, (void)onClaim, (void)onClose, (void)counterParent, (void)coins;
#endif
    DebugLog::LogError("no chest page for a reward list", "ChestPages");
    return false;
}

}  // namespace ChestPages
