// The blocking sweep without a physics world: a thin box pushed across the board from a pin against
// the bands of other rings. The bands are the same flat ribbons the rings use as colliders (their
// path from engine/cable, 0.3 wide); the box is the ring's sweep box grown by the same contact slop
// the collision world adds, so a band exactly two layers away still counts.
#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <vector>

namespace board_rules {

// A band as triangles in world space, with its bounds for a quick rejection.
struct BandRibbon {
    std::vector<engine::Vector3> triangles;  // three corners per triangle
    engine::Vector3 min{0.f};
    engine::Vector3 max{0.f};
};

struct SweepHit {
    float distance = 0.f;          // how far the box centre travelled before touching; 0 when it starts inside
    engine::Vector3 point{0.f};    // where it touched, on the band
};

// Half extents of the sweep box as the rings give them, and the slop added to every face.
inline constexpr engine::Vector3 SweepHalfExtents{0.01f, 0.01f, 0.2f};
inline constexpr float SweepContactSlop = 0.001f;
// Width of a band's collision ribbon.
inline constexpr float RibbonWidth = 0.3f;

BandRibbon MakeRibbon(const std::vector<engine::Vector3>& path);

// The first touch of the box (axis-aligned, centre `from`, moving along the unit board-plane
// direction `direction`) with the ribbon, or nothing. A box that starts inside the ribbon touches it
// at distance 0, at `from`.
std::optional<SweepHit> SweepBox(const BandRibbon& ribbon, const engine::Vector3& from, const engine::Vector3& direction);

}  // namespace board_rules
