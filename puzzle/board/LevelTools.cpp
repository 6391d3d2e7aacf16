/*
 * Works out targets and ring colours for a level and tells why a level may not be written.
 * ColorRun plays the level on a board_rules::Board built from it: for each target colour it first
 * tries a ring waiting in a cell, then picks one from the candidates, parks that ring's blockers
 * in cells and writes the colour into the level's cable. HinderChains supplies the blockers and
 * remembers them while the candidate list stands still. The other functions are free of shared
 * state and draw chance from the RandomSource they are given.
 */
#include "puzzle/board/LevelTools.h"

#include "puzzle/board/LevelFile.h"
#include "shell/EnBottleType.h"

#include <algorithm>
#include <map>
#include <optional>

namespace LevelTools {

namespace {

const char* ColourName(int id) {
    static const char* const names[] = {"red", "blue", "yellow", "orange", "green", "purple"};
    // The range test keeps a colour whose base lies outside 0 to 5 from reading past the table; it
    // shows as "?".
    const int base = BottleType::BaseColour(id);
    return base >= 0 && base < 6 ? names[base] : "?";
}

// The map is ordered by colour id, so equal counts give equal text. An id that is not valid also
// shows its raw number, since its name alone would not tell which one it is.
std::string ColourCounts(const std::map<int, int>& counts) {
    if (counts.empty()) return "none";
    std::string out;
    for (const auto& [colour, n] : counts) {
        if (!out.empty()) out += ", ";
        out += ColourName(colour);
        if (BottleType::IsSpecial(colour)) out += " special";
        if (!BottleType::IsValid(colour)) out += "(" + std::to_string(colour) + ")";
        out += " x" + std::to_string(n);
    }
    return out;
}

// A null pin or cable still gets an entry, so pin and ring numbers on the board equal the indices
// in the level. ColorRun relies on this when it uses a board ring number to index `level.cables`.
board_rules::Board BoardOf(const StageData& level) {
    std::vector<board_rules::PinSpec> pins;
    for (const auto& p : level.pins) {
        if (p) pins.push_back({p->fX, p->fY, p->iType, true});
        else pins.push_back({0.f, 0.f, 0, false});
    }
    std::vector<board_rules::RingSpec> rings;
    for (const auto& c : level.cables) {
        board_rules::RingSpec ring;
        if (c) {
            ring.pins.assign(c->mPins.begin(), c->mPins.end());
            ring.twist = c->mPinTorsionalLevel;
            ring.put = c->mPinPutLevel;
            ring.colour = BottleType::ToInt(c->mColor);
        }
        rings.push_back(std::move(ring));
    }
    return board_rules::Board(std::move(pins), std::move(rings));
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The blocking chain with its memo for one round of SelectCanAddColorLine.
class HinderChains {
public:
    // Both references must outlive this object, and the remembered chains hold only while `source`
    // is unchanged. SelectCanAddColorLine therefore makes a new object on each call.
    HinderChains(const board_rules::Board& board, const std::vector<int>& source) : m_board(board), m_source(source) {}

    // Depth first: the chains of the direct blockers come first and the ring itself last, which is
    // the order in which the rings have to leave. If ring 2 waits for 5 and 5 waits for 7, the
    // result is 7, 5, 2. Its size, 3 here, is the need step that SelectCanAddColorLine groups by.
    const std::vector<int>& Chain(int ring) {
        if (auto it = m_chains.find(ring); it != m_chains.end()) return it->second;
        static const std::vector<int> none;
        if (Contains(m_onStack, ring)) return none;  // a ring waiting for itself: the loop is cut here
        m_onStack.push_back(ring);

        std::vector<int> direct;
        auto addDirect = [&](int r) {
            if (r >= 0 && !Contains(direct, r)) direct.push_back(r);
        };
        const board_rules::RingSpec& spec = m_board.RingAt(ring);
        for (int pin : spec.pins) {
            // The first ring put on this pin that is a candidate and lies higher.
            for (int other : m_board.RingsOn(pin)) {
                if (other != ring && Contains(m_source, other) && m_board.RingAt(other).put > spec.put) {
                    addDirect(other);
                    break;
                }
            }
        }
        if (spec.pins.size() == 2) {
            const engine::Vector3 from = m_board.PinPosition(spec.pins[0]);
            const engine::Vector3 to = m_board.PinPosition(spec.pins[1]);
            const float reach = glm::length(to - from);
            // Two pins on one spot give no direction to sweep along, and the division below would
            // be by zero.
            if (reach > 1e-5f) {
                const engine::Vector3 direction = (to - from) / reach;
                std::vector<std::pair<float, int>> hits;
                for (int other : m_source) {
                    // Only a strictly lower twist blocks the way; a ring of equal twist is passed
                    // over.
                    if (other == ring || !m_board.OnBoard(other) || m_board.RingAt(other).twist >= spec.twist) continue;
                    if (auto hit = board_rules::SweepBox(m_board.Ribbon(other), from, direction)) {
                        // Hits at or past the second pin do not count, since the ring's end never
                        // travels that far.
                        if (glm::length(hit->point - from) < reach) hits.emplace_back(hit->distance, other);
                    }
                }
                // The nearest blocker goes first; the stable sort keeps source order between equal
                // distances.
                std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (const auto& hit : hits) addDirect(hit.second);
            }
        }
        std::vector<int> chain;
        for (int r : direct) {
            const std::vector<int> sub = Chain(r);  // a copy: the memo may grow under it
            for (int member : sub) {
                // Skips duplicates, as two blockers may wait for the same third ring, and keeps
                // the ring itself out so that it can be added once, at the end.
                if (member != ring && !Contains(chain, member)) chain.push_back(member);
            }
        }
        chain.push_back(ring);
        m_onStack.pop_back();
        return m_chains[ring] = std::move(chain);
    }

private:
    const board_rules::Board& m_board;
    const std::vector<int>& m_source;
    std::map<int, std::vector<int>> m_chains;
    std::vector<int> m_onStack;
};

}  // namespace

// Works in one pass over the pins. For colours 0, 1, 0, 0, 1 the first kind holds slot 0 and the
// second slot 1; the third 0 closes its group and frees slot 0, and the open pair of 1s comes out
// last. Had a kind 2 followed, it would have taken slot 0 and so been listed before the pair.
TargetList GenerateNewTarget(const std::vector<int32_t>& pinColours, engine::RandomSource& random) {
    // The open groups keep the slots of a hash map: a new kind takes the slot most recently freed by a
    // completed one, and the groups left are read by slot.
    struct Slot {
        int kind = -1;
        std::vector<int32_t> colours;
        bool used = false;
    };
    std::vector<Slot> slots;
    std::vector<size_t> freed;
    std::vector<std::vector<int32_t>> complete;
    for (int32_t colour : pinColours) {
        const int kind = BottleType::BaseColour(colour);
        auto it = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.used && s.kind == kind; });
        if (it == slots.end()) {
            size_t at;
            if (!freed.empty()) {
                at = freed.back();
                freed.pop_back();
            } else {
                at = slots.size();
                slots.emplace_back();
            }
            slots[at] = Slot{kind, {}, true};
            it = slots.begin() + static_cast<std::ptrdiff_t>(at);
        }
        it->colours.push_back(colour);
        if (it->colours.size() == 3) {
            complete.push_back(it->colours);
            *it = Slot{};
            freed.push_back(static_cast<size_t>(it - slots.begin()));
        }
    }
    TargetList targets;
    // RandomList empties `complete`. Only closed groups are shuffled; the open ones are added
    // below in slot order.
    for (auto& entry : RandomList(complete, random)) targets.push_back(nrbf::List<int32_t>(entry.begin(), entry.end()));
    for (const Slot& s : slots) {
        if (s.used) targets.push_back(nrbf::List<int32_t>(s.colours.begin(), s.colours.end()));
    }
    return targets;
}

// Compares with the first entry only, so it relies on the list having been filled with one kind.
bool IsCanAddColorType(const std::vector<int32_t>& colorlist, int32_t iType) {
    if (colorlist.empty()) return true;
    if (colorlist.size() >= 3) return false;
    return BottleType::BaseColour(colorlist.front()) == BottleType::BaseColour(iType);
}

// Suppose the first three draws are 0, 1 and 2. All three are now counted, so the next picks are
// forced: 0, 1, 2 bring each to two, and another 0 makes three and drops out. Two colours stay
// counted, and the next draw is random again.
std::vector<int32_t> JamSetColor(int length, engine::RandomSource& random) {
    std::vector<std::pair<int32_t, int>> drawn;  // colours drawn once or twice, in the order first drawn
    std::vector<int32_t> out;
    for (int i = 0; i < length; ++i) {
        int32_t colour;
        if (drawn.size() < 3) {
            colour = random.Range(0, 6);
        } else {
            auto least = std::min_element(drawn.begin(), drawn.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
            colour = least->first;
        }
        auto it = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.first == colour; });
        if (it == drawn.end()) drawn.emplace_back(colour, 1);
        else if (++it->second == 3) drawn.erase(it);
        out.push_back(colour);
    }
    return out;
}

// Compares exact colour ids and ignores their order, so a special colour and its plain form count
// as different.
std::string TargetMismatch(const StageData& level) {
    if (!level.targetList || level.targetList->empty()) return {};
    std::map<int, int> wanted, rings;
    for (const auto& entry : *level.targetList) {
        for (int32_t colour : entry) ++wanted[colour];
    }
    for (const auto& cable : level.cables) {
        if (cable) ++rings[BottleType::ToInt(cable->mColor)];
    }
    if (wanted == rings) return {};
    return "the targets ask for " + ColourCounts(wanted) + " but the rings are " + ColourCounts(rings);
}

std::vector<std::string> RefuseReasons(const StageData& level) {
    std::vector<std::string> reasons;
    const std::string mismatch = TargetMismatch(level);
    for (std::string& problem : LevelFile::Check(level)) {
        // The checker's own line about the targets is dropped only when there is a mismatch to
        // report in its place. If the colours agree, a targetList problem from the checker stays
        // in the list.
        if (!mismatch.empty() && problem.rfind("$.targetList:", 0) == 0) continue;  // said better below
        reasons.push_back(std::move(problem));
    }
    if (!mismatch.empty()) reasons.push_back("$.targetList: " + mismatch);
    return reasons;
}

BottleCells NewBottleCells() {
    BottleCells cells;
    for (int i = 1; i <= BottleCellCount; ++i) cells.emplace_back(i, -1);
    return cells;
}

// A negative ring number marks an empty cell.
int GetBottleNullCell(const BottleCells& iBottleCells) {
    return static_cast<int>(std::count_if(iBottleCells.begin(), iBottleCells.end(),
                                          [](const auto& cell) { return cell.second < 0; }));
}

std::vector<int> HinderList(const board_rules::Board& board, int ring, const std::vector<int>& source) {
    HinderChains chains(board, source);
    return chains.Chain(ring);
}

// The board is built once and is not changed as rings leave during the run. What is still in play
// is told by the candidate list, which also limits the blocking chains.
ColorRun::ColorRun(StageData& level, engine::RandomSource& random)
    : m_level(level), m_random(random), m_board(BoardOf(level)) {}

// Cells are tried in number order, and the first that accepts gives up its ring. On the finishing
// entry no random number is drawn, because the first half of the test already decides; otherwise
// one is drawn for each occupied cell until one accepts.
bool ColorRun::SelectCanAddColorLineByBottleCells(int32_t color, BottleCells& iBottleCells, bool isFinish) {
    for (auto& [number, ring] : iBottleCells) {
        if (ring < 0) continue;
        if (isFinish || m_random.Value() > 1.f - CellSupplyChance) {
            m_level.cables[static_cast<size_t>(ring)]->mColor = static_cast<EnBottleType>(color);
            ring = -1;
            return true;
        }
    }
    return false;
}

// Serves one target colour in three steps: group the candidates by chain length, choose a group by
// weighted chance, then play the chain of a random ring from that group. On success the rings
// played are gone from `lineControlList`.
bool ColorRun::SelectCanAddColorLine(int32_t color, std::vector<int>& lineControlList, BottleCells& iBottleCells) {
    HinderChains chains(m_board, lineControlList);
    std::map<int, std::vector<int>> groups;  // need step -> rings, ascending
    {
        std::vector<int> work = lineControlList;
        while (!work.empty()) {
            const int ring = work.front();
            // A ring inside another's chain had its own chain worked out on the way, so it can
            // leave the work list too.
            for (int member : chains.Chain(ring)) work.erase(std::remove(work.begin(), work.end(), member), work.end());
            work.erase(std::remove(work.begin(), work.end(), ring), work.end());
        }
        for (int ring : lineControlList) groups[static_cast<int>(chains.Chain(ring).size())].push_back(ring);
    }
    if (groups.empty()) return false;
    const int k = static_cast<int>(groups.size());
    // Shorter chains weigh more. With steps 1, 2 and 4 there are three groups, the total is 6 and
    // the weights are 3/6, 2/6 and 1/6. A draw of 0.6 passes the first group, leaves 0.1 and stops
    // at step 2.
    const float total = static_cast<float>(k * (k + 1) / 2);
    float r = m_random.Value();
    int chosen = 1;
    int i = 0;
    for (const auto& [step, rings] : groups) {
        // A step that does not fit the empty cells leaves `chosen` at the last one that did. It
        // starts at 1, so an unblocked ring can be picked even when no cell is empty.
        if (GetBottleNullCell(iBottleCells) >= step) chosen = step;
        const float weight = static_cast<float>(k - i) / total;
        if (r < weight) break;
        r -= weight;
        ++i;
    }
    auto group = groups.find(chosen);
    // Reached when no step passed over fits the cells and no candidate is free of blockers.
    if (group == groups.end()) return false;
    const int picked = group->second[static_cast<size_t>(m_random.Range(0, static_cast<int>(group->second.size())))];
    // The last use of `chains`: the loop below shrinks the candidate list it refers to.
    const std::vector<int> chain = chains.Chain(picked);
    for (size_t c = 0; c < chain.size(); ++c) {
        const int ring = chain[c];
        // All but the last member are blockers and go to the first empty cells; the last is the
        // picked ring, which takes the colour. Room is certain, because a chain longer than one
        // was chosen only if its whole length fits the empty cells.
        if (c + 1 < chain.size()) {
            auto empty = std::find_if(iBottleCells.begin(), iBottleCells.end(), [](const auto& cell) { return cell.second < 0; });
            if (empty != iBottleCells.end()) empty->second = ring;
        } else {
            m_level.cables[static_cast<size_t>(ring)]->mColor = static_cast<EnBottleType>(color);
        }
        lineControlList.erase(std::remove(lineControlList.begin(), lineControlList.end(), ring), lineControlList.end());
    }
    return true;
}

// Goes through the targets in order with one set of cells and one candidate list, so rings parked
// for one entry can supply a later one. Each entry asks the waiting rings first and the board for
// what is left.
bool ColorRun::GenerateColor(std::string* error) {
    std::vector<int> candidates;
    for (int r = 0; r < m_board.RingCount(); ++r) {
        if (m_board.OnBoard(r) && m_level.cables[static_cast<size_t>(r)]) candidates.push_back(r);
    }
    if (!m_level.targetList || m_level.targetList->empty()) return true;
    BottleCells cells = NewBottleCells();
    const TargetList targets = *m_level.targetList;
    for (size_t e = 0; e < targets.size(); ++e) {
        const bool isFinish = e + 1 == targets.size();
        std::vector<int32_t> left(targets[e].begin(), targets[e].end());
        // Runs backwards so that erasing a served colour does not move those not yet visited.
        for (size_t s = left.size(); s-- > 0;) {
            if (SelectCanAddColorLineByBottleCells(left[s], cells, isFinish)) left.erase(left.begin() + static_cast<std::ptrdiff_t>(s));
        }
        for (int32_t colour : left) {
            if (!SelectCanAddColorLine(colour, candidates, cells)) {
                if (error) *error = "error";
                return false;
            }
        }
    }
    return true;
}

// Takes the first entry that is near enough, not the nearest, and an entry keeps its first
// position and colour. With pins at x 0, 0.15 and 0.3, the second joins the first, but the third
// starts a new entry: it is measured against 0, not against 0.15.
bool IsSharePoint(int& index, int32_t& pointColor, const engine::Vector3& pos, int32_t color, PositionMap& map) {
    for (size_t i = 0; i < map.size(); ++i) {
        if (glm::distance(map[i].first, pos) < SharePointDistance) {
            pointColor = map[i].second;
            index = static_cast<int>(i);
            return true;
        }
    }
    map.emplace_back(pos, color);
    index = static_cast<int>(map.size()) - 1;
    pointColor = color;
    return false;
}

}  // namespace LevelTools
