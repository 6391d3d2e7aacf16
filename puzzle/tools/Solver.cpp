#include "puzzle/tools/Solver.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <unordered_map>

using board_rules::Board;
using board_rules::PullKind;

namespace {

// One search with a given number of boxes. A node is a board and the collect state reached by the
// colours collected so far; the collect state is replayed from the start (the model cannot be copied
// apart from its box list), which is cheap beside the board's sweeps.
class Search {
public:
    Search(const Board& board, const CollectStart& start, std::size_t maxStates)
        : m_start(start), m_maxStates(maxStates), m_root(board) {
        // A lid flips at random after every pull: plan as if every lid stays down, so no order
        // counts on a pin under a box.
        m_root.CloseAllLids();
    }

    // A winning order: the pins and, per pull, the lock its key opens (-1 when none).
    struct Plan {
        std::vector<int> pins;
        std::vector<int> locks;
    };

    // True when some order wins; `plan` gets it.
    bool Run(Plan& plan) {
        std::vector<int> colours;
        return Win(m_root, colours, plan);
    }

    // After Run: whether the state after the pulls `prefix` (replayed from the root) can be won.
    bool Winnable(const Board& board, std::vector<int>& colours) {
        Plan ignored;
        return Win(board, colours, ignored);
    }

    struct Child {
        int pin;
        Board board;
        int colour;     // -1: no ring left the board
        int lock = -1;  // the lock the leaving ring's key opened, or -1
    };

    // The distinct releasing pulls of a board, each once per resulting board (the two pins of a
    // ring about to leave give the same board). A leaving ring's key may open any of the locks it can
    // reach: the game's key takes one from which the level can still be won, so each is a child.
    std::vector<Child> Children(const Board& board) {
        std::vector<Child> out;
        auto add = [&](int pin, Board next, int colour, int lock) {
            const bool same = std::any_of(out.begin(), out.end(), [&](const Child& c) {
                return c.board.ActiveMasks() == next.ActiveMasks() && c.board.ElementKey() == next.ElementKey();
            });
            if (!same) out.push_back({pin, std::move(next), colour, lock});
        };
        for (int pin = 0; pin < board.PinCount(); ++pin) {
            if (board.TopRing(pin) < 0) continue;
            const auto decided = board.Decide({pin});
            if (decided.kind != PullKind::Released) continue;
            Board next = board;
            const auto applied = next.Apply({pin});
            const int colour = decided.ringLeaves ? board.RingAt(decided.ring).colour : -1;
            if (applied.openedLock >= 0) {
                for (int other : applied.keyLocks) {
                    if (other == applied.openedLock) continue;
                    Board alternative = next;
                    alternative.KeyOpened(applied.ring, other);
                    add(pin, std::move(alternative), colour, other);
                }
            }
            add(pin, std::move(next), colour, applied.openedLock);
        }
        return out;
    }

    CollectRun Replay(const std::vector<int>& colours) const {
        CollectRun run(m_start);
        for (int c : colours) run.Feed(c);
        return run;
    }

    bool exhausted = false;
    std::size_t states() const { return m_memo.size(); }

private:
    std::string Key(const Board& board, const CollectRun& run) const {
        std::string key;
        const auto& masks = board.ActiveMasks();
        key.append(reinterpret_cast<const char*>(masks.data()), masks.size() * sizeof(std::uint64_t));
        std::vector<int> boxes = *run.Model().BoxList();
        std::sort(boxes.begin(), boxes.end());
        for (int b : boxes) key.push_back(static_cast<char>(b + 3));
        key.push_back('|');
        key.append(board.ElementKey());
        key.push_back('|');
        const int departures = run.Departures();
        key.append(reinterpret_cast<const char*>(&departures), sizeof departures);
        for (const auto& e : run.Model().Transporter(0).Entries()) key.push_back(e.filled ? '1' : '0');
        return key;
    }

    // Each colour still wanted must still be somewhere: on the board or in a box.
    static bool Enough(const Board& board, const CollectRun& run) {
        std::vector<int> need = run.StillNeeded();
        auto take = [&](int colour) {
            if (colour >= 0 && static_cast<std::size_t>(colour) < need.size() && need[static_cast<std::size_t>(colour)] > 0)
                --need[static_cast<std::size_t>(colour)];
        };
        for (int r = 0; r < board.RingCount(); ++r) {
            if (board.OnBoard(r)) take(board.RingAt(r).colour);
        }
        for (int b : *run.Model().BoxList()) take(b);
        return std::all_of(need.begin(), need.end(), [](int n) { return n == 0; });
    }

    bool Win(const Board& board, std::vector<int>& colours, Plan& plan) {
        CollectRun run = Replay(colours);
        if (run.state() == CollectRun::State::Won) return true;
        if (run.state() == CollectRun::State::Lost) return false;
        if (board.RingsLeft() == 0) return false;  // empty board, targets open
        const std::string key = Key(board, run);
        if (auto it = m_memo.find(key); it != m_memo.end()) {
            if (it->second) plan = m_winPlan[key];
            return it->second;
        }
        if (m_memo.size() >= m_maxStates) {
            exhausted = true;
            return false;
        }
        m_memo[key] = false;  // a state on the way to itself cannot help
        if (!Enough(board, run)) return false;

        auto children = Children(board);
        // Rings the transporter takes first, then pulls that collect nothing, then rings for the boxes.
        const std::vector<int> need = run.StillNeeded();
        auto rank = [&](const Child& c) {
            if (c.colour < 0) return 1;
            int slot = -1;
            const auto& entries = run.Model().Transporter(0).Entries();
            for (const auto& e : entries) {
                if (!e.filled && e.colour == c.colour) slot = e.slot;
            }
            return slot >= 0 ? 0 : 2;
        };
        std::stable_sort(children.begin(), children.end(), [&](const Child& a, const Child& b) { return rank(a) < rank(b); });
        for (Child& child : children) {
            if (child.colour >= 0) colours.push_back(child.colour);
            Plan rest;
            const bool won = Win(child.board, colours, rest);
            if (child.colour >= 0) colours.pop_back();
            if (won) {
                plan.pins.assign(1, child.pin);
                plan.pins.insert(plan.pins.end(), rest.pins.begin(), rest.pins.end());
                plan.locks.assign(1, child.lock);
                plan.locks.insert(plan.locks.end(), rest.locks.begin(), rest.locks.end());
                m_memo[key] = true;
                m_winPlan[key] = plan;
                return true;
            }
            if (exhausted) return false;
        }
        return false;
    }

    CollectStart m_start;
    std::size_t m_maxStates;
    Board m_root;
    std::unordered_map<std::string, bool> m_memo;
    std::unordered_map<std::string, Plan> m_winPlan;
};

// The rings left on the board when every free pull is made until none is (the collect area aside).
// Covering only ever lifts as rings go; a ring that lets go of one pin of three changes its band,
// which may block another way, so this is what one greedy clearing finds, not a proof.
std::vector<int> StuckRings(const Board& start) {
    Board board = start;
    bool moved = true;
    while (moved) {
        moved = false;
        for (int pin = 0; pin < board.PinCount(); ++pin) {
            if (board.Decide({pin}).kind == PullKind::Released) {
                board.Apply({pin});
                moved = true;
            }
        }
    }
    std::vector<int> stuck;
    for (int r = 0; r < board.RingCount(); ++r) {
        if (board.OnBoard(r)) stuck.push_back(r);
    }
    return stuck;
}

const char* ColourName(int colour) {
    static const char* names[] = {"red", "blue", "yellow", "orange", "green", "purple"};
    if (colour >= 0 && colour < 6) return names[colour];
    if (colour >= 100 && colour < 106) return "special";
    return "unknown";
}

}  // namespace

SolveReport Solve(const Board& board, const CollectStart& start, const SolveOptions& options) {
    SolveReport report;
    bool anyTarget = false;
    for (const auto& t : start.targets) anyTarget = anyTarget || !t.empty();
    if (!anyTarget) {
        report.reason = "the level stores no targets (the game would draw them at random)";
        return report;
    }

    // Colours the targets ask for that the board cannot give.
    {
        CollectRun run(start);
        std::vector<int> need = run.StillNeeded();
        std::vector<int> have(need.size(), 0);
        for (int r = 0; r < board.RingCount(); ++r) {
            const int c = board.RingAt(r).colour;
            if (board.OnBoard(r) && c >= 0 && static_cast<std::size_t>(c) < have.size()) ++have[static_cast<std::size_t>(c)];
        }
        for (int b : start.boxes) {
            if (b >= 0 && static_cast<std::size_t>(b) < have.size()) ++have[static_cast<std::size_t>(b)];
        }
        for (std::size_t c = 0; c < need.size(); ++c) {
            if (need[c] > have[c]) {
                std::ostringstream why;
                why << "the targets ask for " << need[c] << " " << ColourName(static_cast<int>(c)) << " rings; the board has "
                    << have[c];
                report.reason = why.str();
                return report;
            }
        }
    }

    Search search(board, start, options.maxStates);
    Search::Plan plan;
    const bool won = search.Run(plan);
    report.states = search.states();
    if (search.exhausted && !won) {
        report.verdict = SolveReport::Verdict::GaveUp;
        report.reason = "gave up after " + std::to_string(report.states) + " states";
        return report;
    }
    if (!won) {
        const auto stuck = StuckRings(board);
        std::ostringstream why;
        if (!stuck.empty()) {
            why << "ring" << (stuck.size() > 1 ? "s" : "");
            for (std::size_t i = 0; i < stuck.size(); ++i) why << (i ? ", " : " ") << stuck[i];
            why << (stuck.size() > 1 ? " stay" : " stays") << " covered or blocked once every free pull is made";
        } else {
            // The board clears; the boxes are what stop it. How many would it take?
            CollectStart roomy = start;
            roomy.boxes.resize(static_cast<std::size_t>(board.RingCount()) + 1, -1);
            Search wide(board, roomy, options.maxStates);
            Search::Plan ignored;
            if (wide.Run(ignored)) {
                int boxes = static_cast<int>(start.boxes.size()) + 1;
                for (; boxes < static_cast<int>(roomy.boxes.size()); ++boxes) {
                    CollectStart k = start;
                    k.boxes.resize(static_cast<std::size_t>(boxes), -1);
                    Search s(board, k, options.maxStates);
                    if (s.Run(ignored)) break;
                }
                why << "every order fills the " << start.boxes.size() << " boxes (it would take " << boxes << ")";
            } else {
                why << "no order of pulls loads the transporters in turn";
            }
        }
        report.reason = why.str();
        return report;
    }
    report.verdict = SolveReport::Verdict::Won;
    report.order = plan.pins;
    report.keyLocks = plan.locks;
    if (!options.figures) return report;

    // Safe share along the winning order.
    {
        int offered = 0, safe = 0;
        Board b = board;
        std::vector<int> colours;
        for (std::size_t step = 0; step < plan.pins.size(); ++step) {
            for (auto& child : search.Children(b)) {
                ++offered;
                if (child.colour >= 0) colours.push_back(child.colour);
                if (search.Winnable(child.board, colours)) ++safe;
                if (child.colour >= 0) colours.pop_back();
            }
            const auto out = b.Apply({plan.pins[step]});
            if (plan.locks[step] >= 0 && plan.locks[step] != out.openedLock) b.KeyOpened(out.ring, plan.locks[step]);
            if (out.ringLeaves) colours.push_back(b.RingAt(out.ring).colour);
        }
        report.safeShare = offered > 0 ? static_cast<double>(safe) / offered : 1.0;
    }
    // Fewest boxes: the smallest row with which it still wins, less the one whose filling loses.
    const int empty = static_cast<int>(std::count(start.boxes.begin(), start.boxes.end(), -1));
    const int occupiedAtStart = static_cast<int>(start.boxes.size()) - empty;
    report.fewestBoxes = empty > 0 ? empty - 1 : 0;
    for (int room = 1; room < empty; ++room) {
        CollectStart k = start;
        // Keep the boxes already in use and `room` empty ones.
        std::vector<int> boxes;
        for (int v : start.boxes) {
            if (v != -1) boxes.push_back(v);
        }
        boxes.resize(boxes.size() + static_cast<std::size_t>(room), -1);
        k.boxes = boxes;
        Search s(board, k, options.maxStates);
        Search::Plan ignored;
        if (s.Run(ignored)) {
            report.fewestBoxes = occupiedAtStart + room - 1;
            break;
        }
    }
    report.states = search.states();
    return report;
}

int NextHintPin(const Board& board, const CollectStart& start) {
    SolveOptions options;
    options.figures = false;
    const SolveReport report = Solve(board, start, options);
    return report.Won() && !report.order.empty() ? report.order.front() : -1;
}
