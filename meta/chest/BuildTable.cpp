/*
 * Turns a total of spent stars into a position in the building table. The rows are loaded once
 * into a function-local cache, which SetRows can overwrite, and the one-argument ProgressOf reads
 * them through Rows. The walk goes in ascending id order, paying for parts until the stars no
 * longer cover the next one. AffordableParts carries on from the Progress that walk returns.
 */
#include "meta/chest/BuildTable.h"

#include "config/GameRes.h"
#include "formats/proto/ConfigTables.pb.h"
#include "shell/ItemCount.h"
#include "shell/NumberText.h"

#include <string_view>

namespace {

std::optional<std::map<int, GameBuildItem>>& BuildRows() {
    static std::optional<std::map<int, GameBuildItem>> rows;
    return rows;
}

}  // namespace

namespace BuildTable {

const std::map<int, GameBuildItem>& Rows() {
    auto& rows = BuildRows();
    if (!rows) {
        GameRes& res = GameRes::Instance();
        res.LoadData<knotwell::tables::GameBuild, GameBuildItem>(TableName, "mID", false, false);
        // An empty map is stored when no data comes back, so a failed load is not tried again on
        // the next call.
        rows = res.GetData<GameBuildItem>().value_or(std::map<int, GameBuildItem>{});
    }
    return *rows;
}

// Row references and iterators taken from Rows() before this call dangle afterwards.
void SetRows(std::map<int, GameBuildItem> rows) { BuildRows() = std::move(rows); }

std::vector<int> PartPrices(const GameBuildItem& row) {
    std::vector<int> prices;
    std::string_view text = row.mParts;
    while (!text.empty()) {
        const size_t at = text.find('#');
        // "5#8#" gives two prices, because the rest after the last "#" is empty and ends the loop.
        prices.push_back(ClassExt::ToInt(text.substr(0, at), 0));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return prices;
}

Progress ProgressOf(int usedStars) { return ProgressOf(Rows(), usedStars); }

Progress ProgressOf(const std::map<int, GameBuildItem>& rows, int usedStars) {
    int left = usedStars < 0 ? 0 : usedStars;
    for (const auto& [id, row] : rows) {
        if (row.mName == NullBuilding) continue;
        const std::vector<int> prices = PartPrices(row);
        int built = 0;
        // With prices 3, 4 and 5 and 8 stars, two parts get built and 1 star is left as
        // spentOnNext.
        while (built < static_cast<int>(prices.size()) && left >= prices[static_cast<size_t>(built)]) {
            left -= prices[static_cast<size_t>(built)];
            ++built;
        }
        // A row without prices passes as complete, since 0 parts of 0 are built.
        if (built < static_cast<int>(prices.size())) {
            Progress p;
            p.building = row;
            p.prices = prices;
            p.partsBuilt = built;
            p.spentOnNext = left;
            return p;
        }
    }
    return {};
}

int AffordableParts(const Progress& progress, int stars) {
    int count = 0;
    // Stars already paid towards the current part count too: with 1 paid and 5 in hand, a part
    // costing 5 is affordable and 1 is left over.
    int left = stars + progress.spentOnNext;
    for (size_t i = static_cast<size_t>(progress.partsBuilt); i < progress.prices.size(); ++i) {
        if (left < progress.prices[i]) break;
        left -= progress.prices[i];
        ++count;
    }
    return count;
}

}  // namespace BuildTable
