// The flight the star-like entries share (the star chest, the star total, the build chest): each item
// appears where the stars were won with a trail behind it and, a quarter second after the one before,
// swoops onto the entry turning half round and shrinking, its picture fading in on the way (all but
// the first start unseen, so the first leads). Each arrival rings and glows on the entry.
#pragma once

#include "engine/core/Math.h"
#include "ui/CounterChestEntry.h"

#include <functional>

namespace StarFlight {

inline constexpr float Interval = 0.25f;
inline constexpr float FlightSeconds = 0.75f;
inline constexpr const char* ArrivalSound = "ui_starHit";

// Up to entry.m_flyMax items of entry.m_sprite from fromPos to the entry. onArrival(index) after each
// arrival's sound and glow (not for an entry that went in between); `done` after the last item's
// flight (at once when nothing flies).
void Fly(CounterChestEntry& entry, int count, const engine::Vector3& fromPos, std::function<void(int index)> onArrival,
         std::function<void()> done);

}  // namespace StarFlight
