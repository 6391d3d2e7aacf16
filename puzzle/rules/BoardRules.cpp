/*
 * Plays the pull rules on a board that can be copied as a value. Decide first checks that the pin
 * holds a ring and is not shut; DecideNow then tests for a covering ring and sweeps the disc
 * against other bands. Apply asks Decide and carries out a release. Each ring's pins, each pin's
 * rings and the bit masks describe the same state three ways, so Apply and Cut change them
 * together, and call RingLeft last when a ring has gone. Copies share the fixed level data and the
 * cache of ribbons and decisions.
 */
#include "puzzle/rules/BoardRules.h"

#include "engine/cable/CableShape.h"

#include <algorithm>

namespace board_rules {

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kNoDirection = 1e-5f;

// Lengths up to kNoDirection give an exact zero vector, so callers can test for "no direction" by
// comparing with Vector3(0.f).
Vector3 NormalizedOrZero(const Vector3& v) {
    const float len = glm::length(v);
    return len <= kNoDirection ? Vector3(0.f) : v / len;
}

}  // namespace

Board::Board(std::vector<PinSpec> pins, std::vector<RingSpec> rings) {
    auto fixed = std::make_shared<Fixed>();
    fixed->pins = std::move(pins);
    fixed->rings = std::move(rings);
    // Set before the loop because PinCount() reads m_fixed; the loop still edits the ring lists
    // through the local, non-const pointer.
    m_fixed = fixed;
    m_pinRings.assign(fixed->pins.size(), {});
    m_active.assign(fixed->rings.size(), {});
    m_mask.assign(fixed->rings.size(), 0);
    for (std::size_t r = 0; r < fixed->rings.size(); ++r) {
        std::vector<int> kept;
        bool valid = true;
        for (int p : fixed->rings[r].pins) {
            // One bad pin rejects the whole ring, not just that pin. A 65th pin does so too, since
            // the mask has one bit per pin.
            if (p < 0 || p >= PinCount() || !fixed->pins[static_cast<std::size_t>(p)].present ||
                std::find(kept.begin(), kept.end(), p) != kept.end() || static_cast<int>(kept.size()) == MaxPinsPerRing) {
                valid = false;
                break;
            }
            kept.push_back(p);
        }
        if (!valid) kept.clear();
        fixed->rings[r].pins = kept;
        // A ring needs two pins to be stretched at all; the stage builds nothing for fewer.
        if (kept.size() < 2) continue;
        m_active[r] = kept;
        // Three pins give binary 111. Shifting a 64-bit value by 64 is undefined, so a full ring
        // gets its mask separately.
        m_mask[r] = kept.size() == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << kept.size()) - 1;
        for (int p : kept) m_pinRings[static_cast<std::size_t>(p)].push_back(static_cast<int>(r));
        ++m_ringsLeft;
    }
}

Vector3 Board::PinPosition(int pin) const {
    const PinSpec& p = PinAt(pin);
    return {p.x + PinOffsetX, p.y, PinZ};
}

Vector3 Board::DiscPosition(int ring, int pin) const {
    Vector3 p = PinPosition(pin);
    const int put = RingAt(ring).put;
    // Higher layers have smaller z: put 2 moves the disc from -0.132 to -0.332.
    if (put > 0) p.z -= static_cast<float>(put) * LayerDepth;
    return p;
}

int Board::TopRing(int pin) const {
    if (pin < 0 || pin >= PinCount()) return -1;
    int best = -1;
    for (int r : RingsOn(pin)) {
        // The strict comparison keeps the ring listed first when layers are equal.
        if (best < 0 || RingAt(r).put > RingAt(best).put) best = r;
    }
    return best;
}

int Board::CoveringRing(int ring) const {
    for (int p : ActivePins(ring)) {
        const int top = TopRing(p);
        // A ring on the same layer does not cover; only a strictly higher one does.
        if (top >= 0 && RingAt(top).put > RingAt(ring).put) return top;
    }
    return -1;
}

std::vector<Vector3> Board::BandPath(int ring) const {
    const RingSpec& spec = RingAt(ring);
    const std::vector<int>& active = ActivePins(ring);
    if (active.empty()) return {};

    // The twist belongs to the ring's first two level pins and stays with their discs.
    float radius = DiscRadius;
    float rotation = 0.f;
    Vector3 axis(0.f);
    // The axis comes from the level's pin list, not the active pins, so it stays the same after
    // one of those two pins has let go. Twist 2 gives -50 degrees and a radius of 0.2304.
    if (spec.twist > 0 && spec.pins.size() >= 2) {
        axis = NormalizedOrZero(DiscPosition(ring, spec.pins[1]) - DiscPosition(ring, spec.pins[0]));
        rotation = TwistDegrees * static_cast<float>(spec.twist);
        radius = (1.f + TwistWidening * static_cast<float>(spec.twist)) * DiscRadius;
    }
    const Quaternion turn =
        axis != Vector3(0.f) ? glm::angleAxis(glm::radians(rotation), axis) : glm::identity<Quaternion>();

    std::vector<engine::CableBody> discs;
    discs.reserve(active.size());
    for (int p : active) {
        engine::CableBody body;
        body.position = DiscPosition(ring, p);
        body.radius = DiscRadius;
        if (spec.twist > 0 && (p == spec.pins[0] || p == spec.pins[1])) {
            body.radius = radius;
            body.rotation = turn;
        }
        discs.push_back(body);
    }

    engine::CableShape shape;
    const std::size_t n = discs.size();
    for (std::size_t i = 0; i < n; ++i) {
        shape.AddLink(discs[i]);
        const Vector3 pa = discs[i].position;
        const Vector3 d = discs[(i + 1) % n].position - pa;
        // Each edge gets a middle point pushed out sideways by the radius. For an edge along +x
        // the normal is -y, and subtracting it moves the point to +y. With two discs the edge back
        // has the opposite normal, so the band gets two separate sides. The turn and the widened
        // radius apply to every middle point of a twisted ring, not just to those at its first two
        // discs.
        Vector3 normal = NormalizedOrZero(glm::cross(d, Vector3(0.f, 0.f, 1.f)));
        if (rotation != 0.f && axis != Vector3(0.f)) normal = turn * normal;
        engine::CableBody point;
        point.position = pa + 0.5f * d - radius * normal;
        shape.AddLink(point);
    }
    // The first disc is added again so that the path closes into a loop.
    shape.AddLink(discs[0]);
    shape.Setup();
    return shape.Path();
}

const BandRibbon& Board::Ribbon(int ring) const {
    // The path depends only on the fixed level and the pins still active, so ring and mask
    // identify it. Map entries do not move when others are added, so the returned reference stays
    // valid as the cache grows.
    const auto key = std::make_pair(ring, ActiveMask(ring));
    auto it = m_cache->ribbons.find(key);
    if (it == m_cache->ribbons.end()) it = m_cache->ribbons.emplace(key, MakeRibbon(BandPath(ring))).first;
    return it->second;
}

PullOutcome Board::Decide(Pull pull) const {
    if (pull.pin < 0 || pull.pin >= PinCount() || RingsOn(pull.pin).empty()) {
        PullOutcome none;
        none.pin = pull.pin;
        return none;
    }
    // Locks and lids are not part of the cache key, so this has to be answered before the lookup.
    if (IsShut(pull.pin)) {
        PullOutcome shut;
        shut.kind = PullKind::Shut;
        shut.pin = pull.pin;
        shut.ring = TopRing(pull.pin);
        return shut;
    }
    // The key is the raw bytes of the pin followed by every ring's mask. Anything else that
    // changes during a game and comes to influence DecideNow would have to be added here, or old
    // answers would be returned for a new state.
    std::string key(reinterpret_cast<const char*>(&pull.pin), sizeof pull.pin);
    key.append(reinterpret_cast<const char*>(m_mask.data()), m_mask.size() * sizeof(std::uint64_t));
    auto it = m_cache->decisions.find(key);
    if (it == m_cache->decisions.end()) it = m_cache->decisions.emplace(std::move(key), DecideNow(pull)).first;
    return it->second;
}

PullOutcome Board::DecideNow(Pull pull) const {
    PullOutcome out;
    out.pin = pull.pin;
    const int ring = TopRing(pull.pin);
    if (ring < 0) return out;
    out.ring = ring;

    out.coveringRing = CoveringRing(ring);
    const std::vector<int>& active = ActivePins(ring);
    if (out.coveringRing >= 0 || active.size() < 2) {
        out.kind = PullKind::Refused;
        return out;
    }
    const int n = static_cast<int>(active.size());
    const int index = static_cast<int>(std::find(active.begin(), active.end(), pull.pin) - active.begin());

    // The blocking sweep: from the disc toward the midpoint of its two neighbours.
    const Vector3 current = DiscPosition(ring, active[static_cast<std::size_t>(index)]);
    // Neighbours wrap around the ring's active pins. With two pins left both are the same disc,
    // and the target is that disc itself.
    const Vector3 previous = DiscPosition(ring, active[static_cast<std::size_t>((index + n - 1) % n)]);
    const Vector3 next = DiscPosition(ring, active[static_cast<std::size_t>((index + 1) % n)]);
    Vector3 target = previous + (next - previous) * 0.5f;
    const Vector3 direction = NormalizedOrZero(target - current);
    out.stop = target;
    // A disc already at the midpoint has nowhere to slide, so it skips the sweep and is released.
    if (direction != Vector3(0.f)) {
        struct Candidate {
            float distance;
            int ring;
            Vector3 point;
        };
        std::vector<Candidate> hits;
        for (int other = 0; other < RingCount(); ++other) {
            if (other == ring || !OnBoard(other) || RingAt(other).twist >= RingAt(ring).twist) continue;
            if (auto hit = SweepBox(Ribbon(other), current, direction)) hits.push_back({hit->distance, other, hit->point});
        }
        // The ring index breaks ties, which makes the order the same on each run.
        std::sort(hits.begin(), hits.end(), [](const Candidate& a, const Candidate& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.ring < b.ring;
        });
        // The sweep itself has no end, so starting from the distance to the target drops contacts
        // beyond it. Going from the farthest hit to the nearest, a hit takes over only if its
        // contact point is strictly closer in a straight line, which can differ from the distance
        // the box travelled. A contact 0.5 straight ahead puts the stop at 0.692.
        float best = glm::length(target - current);
        for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
            const float l = glm::length(it->point - current);
            if (l < best) {
                out.blocker = it->ring;
                target = it->point + DiscRadius * direction;
                best = l;
            }
        }
        out.stop = target;
        if (out.blocker >= 0) {
            out.kind = PullKind::Blocked;
            return out;
        }
    }

    out.kind = PullKind::Released;
    // Pulling one of three pins leaves two, enough to hold the ring; pulling one of two leaves a
    // single pin, so the ring goes.
    out.ringLeaves = n < 3;
    auto emptiesWith = [&](int p) {
        const auto& on = RingsOn(p);
        return on.size() == 1 && on.front() == ring;
    };
    if (emptiesWith(pull.pin)) out.pinsLeaving.push_back(pull.pin);
    if (out.ringLeaves) {
        for (int p : active) {
            if (p != pull.pin && emptiesWith(p)) out.pinsLeaving.push_back(p);
        }
    }
    return out;
}

PullOutcome Board::Apply(Pull pull) {
    // This is a copy, so the lock details filled in below do not reach the cached decision.
    PullOutcome out = Decide(pull);
    if (out.kind != PullKind::Released) return out;
    const std::size_t r = static_cast<std::size_t>(out.ring);
    auto drop = [&](int p) {
        auto& on = m_pinRings[static_cast<std::size_t>(p)];
        on.erase(std::remove(on.begin(), on.end(), out.ring), on.end());
    };
    auto clearBit = [&](int p) {
        const auto& pins = m_fixed->rings[r].pins;
        // Bits follow the position in the level's full pin list, which does not shift when active
        // pins are erased.
        const auto pos = std::find(pins.begin(), pins.end(), p) - pins.begin();
        m_mask[r] &= ~(std::uint64_t(1) << pos);
    };
    if (out.ringLeaves) {
        for (int p : m_active[r]) {
            drop(p);
            clearBit(p);
        }
        m_active[r].clear();
        --m_ringsLeft;
        // Comes after the pin lists are updated because KeyLocks looks for rings still shared
        // between locked pins, and the departed ring must not count.
        out.openedLock = RingLeft(out.ring, out.pinsLeaving, &out.keyLocks);
    } else {
        drop(pull.pin);
        clearBit(pull.pin);
        m_active[r].erase(std::find(m_active[r].begin(), m_active[r].end(), pull.pin));
    }
    return out;
}

std::vector<int> Board::Cut(int ring) {
    std::vector<int> emptied;
    // No cover, lock or lid is checked here; a ring already off the board just yields an empty
    // list, so m_ringsLeft is not lowered twice.
    if (ring < 0 || ring >= RingCount() || !OnBoard(ring)) return emptied;
    const std::size_t r = static_cast<std::size_t>(ring);
    for (int p : m_active[r]) {
        auto& on = m_pinRings[static_cast<std::size_t>(p)];
        on.erase(std::remove(on.begin(), on.end(), ring), on.end());
        if (on.empty()) emptied.push_back(p);
    }
    m_active[r].clear();
    m_mask[r] = 0;
    --m_ringsLeft;
    RingLeft(ring, emptied);
    return emptied;
}

void Board::SetFlag(std::vector<char>& v, int i, bool on, std::size_t size) {
    // Indexes out of range are ignored. The vectors start empty and get their full size at the
    // first write; Flag() reads a missing entry as false.
    if (i < 0 || static_cast<std::size_t>(i) >= size) return;
    if (v.size() < size) v.resize(size, 0);
    v[static_cast<std::size_t>(i)] = on ? 1 : 0;
}

void Board::SetLocked(int pin, bool locked) { SetFlag(m_locked, pin, locked, m_pinRings.size()); }

void Board::SetLid(int pin, bool closed) {
    // Marks the box even when the lid is open, so that CloseAllLids can find it later.
    SetFlag(m_box, pin, true, m_pinRings.size());
    SetFlag(m_lidClosed, pin, closed, m_pinRings.size());
}

void Board::CloseAllLids() {
    for (std::size_t p = 0; p < m_box.size(); ++p) {
        if (m_box[p]) SetFlag(m_lidClosed, static_cast<int>(p), true, m_pinRings.size());
    }
}

void Board::AddKey(int ring) {
    SetFlag(m_key, ring, true, m_active.size());
    // Filled with -1 because 0 is a valid pin. RingLeft indexes this list for any ring that
    // carries a key.
    if (m_keyOpened.size() < m_active.size()) m_keyOpened.resize(m_active.size(), -1);
}

std::vector<int> Board::KeyLocks() const {
    std::vector<int> out;
    for (int a = 0; a < PinCount(); ++a) {
        if (!IsLocked(a)) continue;
        // The inner loop ends once a has been listed, so several partners do not repeat it. If
        // pins 2 and 5 are locked and share a ring, both appear; a locked pin without such a
        // partner does not.
        for (int b = 0; b < PinCount() && (out.empty() || out.back() != a); ++b) {
            if (b == a || !IsLocked(b)) continue;
            const auto& ra = RingsOn(a);
            const auto& rb = RingsOn(b);
            if (std::any_of(ra.begin(), ra.end(), [&](int r) { return std::find(rb.begin(), rb.end(), r) != rb.end(); })) {
                out.push_back(a);
            }
        }
    }
    return out;
}

int Board::RingLeft(int ring, const std::vector<int>& emptied, std::vector<int>* keyLocks) {
    for (int p : emptied) {
        SetFlag(m_locked, p, false, m_pinRings.size());
        SetFlag(m_box, p, false, m_pinRings.size());
        SetFlag(m_lidClosed, p, false, m_pinRings.size());
    }
    if (!CarriesKey(ring)) return -1;
    // The key is spent even when no lock qualifies.
    m_key[static_cast<std::size_t>(ring)] = 0;
    const std::vector<int> locks = KeyLocks();
    if (keyLocks) *keyLocks = locks;
    if (locks.empty()) return -1;
    SetLocked(locks.front(), false);
    m_keyOpened[static_cast<std::size_t>(ring)] = locks.front();
    return locks.front();
}

void Board::KeyOpened(int ring, int pin) {
    if (ring < 0 || static_cast<std::size_t>(ring) >= m_keyOpened.size()) return;
    int& picked = m_keyOpened[static_cast<std::size_t>(ring)];
    if (picked == pin) return;
    // Undoes the rules' own pick before opening the real one, unless that pin has emptied since
    // and has no ring left to guard.
    if (picked >= 0 && !RingsOn(picked).empty()) SetLocked(picked, true);
    SetLocked(pin, false);
    picked = pin;
}

std::string Board::ElementKey() const {
    std::string key;
    // One digit per pin: 1 for locked, 2 for a closed lid, 3 for both. A locked pin, a plain pin
    // and two rings of which the first has a key give "10k.".
    for (int p = 0; p < PinCount(); ++p) key.push_back(static_cast<char>('0' + (IsLocked(p) ? 1 : 0) + (IsLidClosed(p) ? 2 : 0)));
    for (int r = 0; r < RingCount(); ++r) key.push_back(CarriesKey(r) ? 'k' : '.');
    return key;
}

}  // namespace board_rules
