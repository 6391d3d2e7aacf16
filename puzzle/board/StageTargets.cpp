/*
 * Deals colours to rings in runs of TpCapacity with one random draw per run, so seven rings take
 * three draws and give entries of three, three and one.
 */
#include "puzzle/board/StageTargets.h"

#include "puzzle/collect/JamCollectTypes.h"

namespace StageTargets {

TargetList Calculate(int ringCount, engine::RandomSource& random) {
    const std::vector<int32_t> fullPool = {0, 1, 2, 3, 4, 5};
    std::vector<int32_t> pool = fullPool;
    TargetList result;
    int remainingInGroup = 0;
    int32_t colour = 0;
    for (int i = 0; i < ringCount; ++i) {
        if (remainingInGroup == 0) {
            const int pick = random.Range(0, static_cast<int>(pool.size()));
            colour = pool[static_cast<size_t>(pick)];
            pool.erase(pool.begin() + pick);
            // Refilled the moment it runs out, so the next draw always has a colour to pick.
            if (pool.empty()) pool = fullPool;
            result.emplace_back();
            remainingInGroup = TpCapacity;
        }
        result.back().push_back(colour);
        --remainingInGroup;
    }
    return result;
}

}  // namespace StageTargets
