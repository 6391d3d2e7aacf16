/*
 * Draws chest contents by weight and pays reward lists out to the player. The short Draw fills in
 * the player's level, an unlock lookup and the engine's random source, then hands over to the full
 * Draw, which takes all of its inputs as arguments. Drawing changes nothing in the profile; the
 * caller passes the result to Credit, which splits it between the profile and the item stock.
 */
#include "meta/chest/ChestDraw.h"

#include "config/NumericManager.h"
#include "persistence/DataManager.h"
#include "puzzle/page/PropsManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/NumberText.h"

#include <string>
#include <string_view>

namespace {

// Empty text gives no parts, while an empty field between two separators is kept, so "a//b" gives
// three parts and the group indexes of the three row fields stay aligned. The parts are views into
// the text, which has to outlive them.
std::vector<std::string_view> SplitChestField(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

int ChestFieldNumber(std::string_view field) { return ClassExt::ToInt(field, 0); }

// The fields of the profile that AddReward knows; anything else is a stock item.
bool IsChestProfileAsset(int id) {
    switch (static_cast<enGameProps>(id)) {
        case enGameProps::GEM: case enGameProps::COIN: case enGameProps::HP: case enGameProps::EXP:
        case enGameProps::GRADE: case enGameProps::LIFE: case enGameProps::ENERGY: case enGameProps::CREDIT:
        case enGameProps::LEVEL: case enGameProps::STAR: case enGameProps::CUP:
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace ChestDraw {

std::optional<std::vector<ItemCount>> Draw(const ChestPoolItem* row, bool allowRepeat, int playerLevel,
                                           const UnlockLevelOf& unlockLevelOf, engine::RandomSource& random) {
    if (!row) return std::nullopt;
    const std::vector<std::string_view> counts = SplitChestField(row->mCount, '/');
    const std::vector<std::string_view> contents = SplitChestField(row->mContent, '/');
    const std::vector<std::string_view> weightTexts = SplitChestField(row->mWeight, '/');
    std::vector<ItemCount> result;
    for (size_t g = 0; g < counts.size(); ++g) {
        int draws = ChestFieldNumber(counts[g]);
        // A row with fewer content or weight groups than counts: the missing group is empty.
        std::vector<ItemCount> items = g < contents.size() ? ItemCount::ParseList(contents[g]) : std::vector<ItemCount>{};
        std::vector<int> weights;
        if (g < weightTexts.size()) {
            for (std::string_view w : SplitChestField(weightTexts[g], '#')) weights.push_back(ChestFieldNumber(w));
        }
        // Items and weights are matched by index, so they must be equally long. A mismatch in a
        // later group also discards what earlier groups have already drawn.
        if (items.size() != weights.size()) {
            DebugLog::LogError(MismatchText, kModule);
            return std::nullopt;
        }
        while (draws > 0 && !items.empty()) {
            long long total = 0;
            // Negative weights count as zero here and in the sum below. Both places must treat
            // them alike, or the walk could end without reaching r.
            for (int w : weights) total += w > 0 ? w : 0;
            if (total <= 0) break;  // what is left can never be picked
            // r lies between 0 and total - 1. With weights 10, 0 and 30, r from 0 to 9 picks the
            // first item and 10 to 39 the third; the strict comparison below keeps the zero weight
            // from being picked.
            const long long r = static_cast<long long>(random.NextU64() % static_cast<uint64_t>(total));
            long long sum = 0;
            size_t picked = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                sum += weights[i] > 0 ? weights[i] : 0;
                if (sum > r) {
                    picked = i;
                    break;
                }
            }
            const int unlock = unlockLevelOf ? unlockLevelOf(items[picked].id) : 0;
            if (unlock != 0 && unlock > playerLevel) {
                // Erased from both lists to keep the indexes matched. The draw is not used up, yet
                // the loop still ends, because each locked pick shrinks the group.
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(picked));
                weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(picked));
                continue;
            }
            result.push_back(items[picked]);
            if (!allowRepeat) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(picked));
                weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(picked));
            }
            --draws;
        }
    }
    return result;
}

std::optional<std::vector<ItemCount>> Draw(const ChestPoolItem* row, bool allowRepeat) {
    const int level = DataManager::Instance().GetProfile().level;
    auto unlock = [](int id) {
        auto props = NumericManager::Instance().GetGamePropsItem(id);
        // An item without a props row counts as unlocked from the start.
        return props ? props->mStartLevel : 0;
    };
    return Draw(row, allowRepeat, level, unlock, engine::Random::Source());
}

void Credit(const std::vector<ItemCount>& rewards) {
    if (rewards.empty()) return;
    std::vector<ItemCount> assets, stock;
    // Splitting first means the profile is saved and announced once for the whole list rather than
    // once per reward.
    for (const ItemCount& r : rewards) (IsChestProfileAsset(r.id) ? assets : stock).push_back(r);
    if (!assets.empty()) {
        DataManager& data = DataManager::Instance();
        PlayerProfile& profile = data.GetProfile();
        profile.AddRewards(assets);
        // Saved before the event goes out, so listeners that run on it find the new amounts
        // already stored.
        data.SaveProfile(profile);
        EventBus::ProfileChange.Invoke();
    }
    if (!stock.empty()) PropsManager::Add(stock);
}

}  // namespace ChestDraw
