// The ring models the level editor loads a level into: one template per ring shape, "Model/" +
// ModelName(...), each an object tagged "shape" holding a ring (child "ring", the ring template's
// components) and one pin per ring pin (children "pin0", "pin1", ..., the pin template's components and
// children, plus a child "disc" with the ring's cable disc). The templates are built from the ring and
// pin templates (BuildModel), so a change there reaches them through `knotwell-levels models`.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace EditModels {

inline constexpr int MinPins = 2;
inline constexpr int MaxPins = 6;
// The put levels and twists the shipped models cover; other rings get a model built on the spot.
inline constexpr int MaxPut = 6;
inline constexpr int MaxTwist = 2;
inline constexpr double DiscRadius = 0.192;
// A fresh model's pins stand on a circle of this radius around its origin.
inline constexpr double LayoutRadius = 1.0;

// "2Side_NZ_" + twist for a two-pin ring with a twist above 0, else pins + "Side_" + put.
std::string ModelName(int pins, int put, int twist);

struct Kind {
    int pins = 2;
    int put = 0;
    int twist = 0;
};
// Every model shipped: pins 2 to 6 at put levels 0 to 6, and the twisted two-pin rings 1 to 2.
std::vector<Kind> ShippedKinds();

nlohmann::json BuildModel(const nlohmann::json& ringTemplate, const nlohmann::json& pinTemplate, const Kind& kind);

}  // namespace EditModels
