// The board's pull rules as values: which ring lies on top of a pin, whether a ring is covered, and
// what pulling a pin does (nothing, refused, blocked, released). The rings and pins on screen ask
// these rules and only animate the answers; the solver and the level tools play whole games with
// them, since a pull is a plain value ("pull pin 7") and a game a list of them.
//
// The geometry is the game's: pins where the stage puts them, discs of radius 0.192 lifted 0.1 per
// layer, the first two discs of a twisted ring turned and widened, a middle point on every edge, the
// band's path from engine/cable and its 0.3 wide ribbon for the blocking sweep. Only a ring of lower
// twist blocks, and a blocked disc stops 0.192 (its rim) beyond the point where the sweep met the band.
#pragma once

#include "engine/core/Math.h"
#include "puzzle/rules/BandSweep.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace board_rules {

// A pin as the level lists it (board coordinates and colour).
struct PinSpec {
    float x = 0.f;
    float y = 0.f;
    int type = 0;
    bool present = true;  // false for a pin the level leaves out (a null record): rings naming it are not built
};

// A ring as the level lists it: its pins in wrapping order, twist, layer and colour.
struct RingSpec {
    std::vector<int> pins;
    int twist = 0;
    int put = 0;
    int colour = 0;
};

// One move: a tap on a pin.
struct Pull {
    int pin = -1;
    bool operator==(const Pull&) const = default;
};

enum class PullKind {
    NoRing,    // the pin holds no ring (or is no pin): nothing happens
    Refused,   // the top ring may not move: a higher ring covers one of its pins (coveringRing)
    Blocked,   // the top ring slides, meets a ring of lower twist (blocker) at `stop` and springs back
    Released,  // the top ring lets go of the pin; ringLeaves when it kept fewer than two pins
    Shut,      // a lock or a closed lid keeps the tap off the pin: nothing happens
};

struct PullOutcome {
    PullKind kind = PullKind::NoRing;
    int pin = -1;
    int ring = -1;            // the pin's top ring, the one that was asked
    int coveringRing = -1;    // Refused: the ring that lies higher on one of its pins (-1: too few pins left)
    int blocker = -1;         // Blocked: the ring in the way
    engine::Vector3 stop{0.f};  // where the sliding disc goes: the blocker's rim, or its neighbours' midpoint
    bool ringLeaves = false;  // Released: the ring leaves the board
    std::vector<int> pinsLeaving;  // Released: pins that hold no ring any more, in the order they let go
    int openedLock = -1;      // Released: the locked pin the leaving ring's key opened
    std::vector<int> keyLocks;  // Released: every lock that key could have opened (KeyLocks() then)
};

class Board {
public:
    // Where the stage puts the pins: the level editor's board sits this far left of ours, and the pins
    // stand at this depth.
    static constexpr float PinOffsetX = -0.1274f;
    static constexpr float PinZ = -0.132f;
    static constexpr float DiscRadius = 0.192f;
    static constexpr float LayerDepth = 0.1f;
    static constexpr float TwistDegrees = -25.f;
    static constexpr float TwistWidening = 0.1f;
    static constexpr int MaxPinsPerRing = 64;

    Board() = default;
    // As the stage builds: a ring naming a pin out of range or left out, naming a pin twice, or with
    // fewer than two pins, is not on the board.
    Board(std::vector<PinSpec> pins, std::vector<RingSpec> rings);

    int PinCount() const { return static_cast<int>(m_fixed->pins.size()); }
    int RingCount() const { return static_cast<int>(m_fixed->rings.size()); }
    const PinSpec& PinAt(int pin) const { return m_fixed->pins[static_cast<std::size_t>(pin)]; }
    const RingSpec& RingAt(int ring) const { return m_fixed->rings[static_cast<std::size_t>(ring)]; }
    engine::Vector3 PinPosition(int pin) const;

    bool OnBoard(int ring) const { return !m_active[static_cast<std::size_t>(ring)].empty(); }
    // The pins still holding the ring, in ring order.
    const std::vector<int>& ActivePins(int ring) const { return m_active[static_cast<std::size_t>(ring)]; }
    // The rings a pin holds, in the order they were put on it (level order).
    const std::vector<int>& RingsOn(int pin) const { return m_pinRings[static_cast<std::size_t>(pin)]; }
    int RingsLeft() const { return m_ringsLeft; }

    // The top ring of a pin: the highest layer, the first put on among equals; -1 when it holds none.
    int TopRing(int pin) const;
    // The first ring, in the ring's pin order, that lies higher than `ring` on one of its pins; -1 when
    // the ring is free to move.
    int CoveringRing(int ring) const;
    bool IsCovered(int ring) const { return CoveringRing(ring) >= 0; }

    // What the pull would do, without doing it.
    PullOutcome Decide(Pull pull) const;
    // Decides and, when the ring lets go, changes the board.
    PullOutcome Apply(Pull pull);

    // The scissors: the ring leaves the board without a pull. The pins it leaves empty, in its order.
    std::vector<int> Cut(int ring);

    // Elements. A locked pin takes no tap until its pin empties (through other pins) or a key opens
    // it; a pin under a closed lid takes none while the lid is down. A key rides a ring: when that
    // ring leaves the board (pulled off or cut) it opens a lock whose pin shares a ring with another
    // locked pin. The game draws that lock at random; these rules open the first of KeyLocks(), and
    // the stage tells them with KeyOpened which one its key really went to.
    void SetLocked(int pin, bool locked);
    bool IsLocked(int pin) const { return Flag(m_locked, pin); }
    // A box on the pin, its lid closed or open; a box goes with its pin.
    void SetLid(int pin, bool closed);
    bool HasBox(int pin) const { return Flag(m_box, pin); }
    bool IsLidClosed(int pin) const { return HasBox(pin) && Flag(m_lidClosed, pin); }
    void CloseAllLids();
    // The tap on the pin never reaches it.
    bool IsShut(int pin) const { return IsLocked(pin) || IsLidClosed(pin); }
    void AddKey(int ring);
    bool CarriesKey(int ring) const { return Flag(m_key, ring); }
    // The locked pins a key may open now, each once, in pin order.
    std::vector<int> KeyLocks() const;
    // The key of `ring` opened the lock on `pin` (not the one the rules picked): the rules follow.
    void KeyOpened(int ring, int pin);
    // What the elements leave of the state (locks, lids, keys), for telling states apart.
    std::string ElementKey() const;

    // The ring's band as it lies now (its discs and middle points): the path and its collision ribbon.
    std::vector<engine::Vector3> BandPath(int ring) const;
    const BandRibbon& Ribbon(int ring) const;
    // Where the ring's disc at `pin` sits (the pin lifted by the ring's layer).
    engine::Vector3 DiscPosition(int ring, int pin) const;

    // Which of its level pins each ring still holds, one bit per position in its pin list.
    std::uint64_t ActiveMask(int ring) const { return m_mask[static_cast<std::size_t>(ring)]; }
    const std::vector<std::uint64_t>& ActiveMasks() const { return m_mask; }

private:
    static bool Flag(const std::vector<char>& v, int i) {
        return i >= 0 && static_cast<std::size_t>(i) < v.size() && v[static_cast<std::size_t>(i)];
    }
    static void SetFlag(std::vector<char>& v, int i, bool on, std::size_t size);
    // A ring left the board: the pins it emptied lose their lock and box, its key opens a lock.
    int RingLeft(int ring, const std::vector<int>& emptied, std::vector<int>* keyLocks = nullptr);

    // Shared by copies of one board: a ring's ribbon depends only on which of its pins still hold it,
    // and a pull's outcome only on the pin and the whole board's masks.
    struct RibbonCache {
        std::map<std::pair<int, std::uint64_t>, BandRibbon> ribbons;
        std::unordered_map<std::string, PullOutcome> decisions;
    };
    PullOutcome DecideNow(Pull pull) const;
    // What never changes during a game, shared by every copy of the board.
    struct Fixed {
        std::vector<PinSpec> pins;
        std::vector<RingSpec> rings;  // pins filtered as described
    };

    std::shared_ptr<const Fixed> m_fixed = std::make_shared<Fixed>();
    std::vector<std::vector<int>> m_active;       // pins still holding each ring, ring order
    std::vector<std::uint64_t> m_mask;
    std::vector<std::vector<int>> m_pinRings;     // rings held by each pin, level order
    int m_ringsLeft = 0;
    std::vector<char> m_locked, m_box, m_lidClosed;  // per pin
    std::vector<char> m_key;                          // per ring
    std::vector<int> m_keyOpened;                     // per ring: the lock its key opened, or -1
    std::shared_ptr<RibbonCache> m_cache = std::make_shared<RibbonCache>();
};

}  // namespace board_rules
