/*
 * Builds ring models as JSON from a ring template and a pin template. ShippedKinds lists the
 * combinations, and BuildModel turns one of them into an object named by ModelName. The templates
 * are copied, so the caller's stay unchanged.
 */
#include "puzzle/board/EditModels.h"

#include <cmath>
#include <numbers>

namespace EditModels {

std::string ModelName(int pins, int put, int twist) {
    // A twisted two-pin name leaves out `put`, so kinds that differ only in `put` share it.
    if (pins == 2 && twist > 0) return "2Side_NZ_" + std::to_string(twist);
    return std::to_string(pins) + "Side_" + std::to_string(put);
}

std::vector<Kind> ShippedKinds() {
    std::vector<Kind> kinds;
    // Five pin counts times seven put levels give 35 kinds; the twisted rings below bring the list
    // to 37.
    for (int pins = MinPins; pins <= MaxPins; ++pins) {
        for (int put = 0; put <= MaxPut; ++put) kinds.push_back({pins, put, 0});
    }
    for (int twist = 1; twist <= MaxTwist; ++twist) kinds.push_back({2, 0, twist});
    return kinds;
}

nlohmann::json BuildModel(const nlohmann::json& ringTemplate, const nlohmann::json& pinTemplate, const Kind& kind) {
    nlohmann::json ring = ringTemplate;
    ring["name"] = "ring";
    for (auto& component : ring["components"]) {
        if (component.value("type", "") != "LineControlScript") continue;
        component["fields"]["mPinPutLevel"] = kind.put;
        component["fields"]["mPinTorsionalLevel"] = kind.twist;
    }
    nlohmann::json children = nlohmann::json::array({ring});
    for (int i = 0; i < kind.pins; ++i) {
        nlohmann::json pin = pinTemplate;
        pin["name"] = "pin" + std::to_string(i);
        // Around the circle from the left, so a two-pin ring lies flat.
        const double angle = std::numbers::pi - 2.0 * std::numbers::pi * i / kind.pins;
        // Rounding to three decimals keeps floating-point noise out of the JSON. Of three pins,
        // pin1 stands at 60 degrees, at (0.5, 0.866).
        const double x = std::round(LayoutRadius * std::cos(angle) * 1000.0) / 1000.0;
        const double y = std::round(LayoutRadius * std::sin(angle) * 1000.0) / 1000.0;
        // Replaces the template's whole transform, including any rotation or scale in it.
        pin["transform"] = {{"position", {x, y, 0}}};
        if (!pin.contains("children")) pin["children"] = nlohmann::json::array();
        pin["children"].push_back({{"name", "disc"},
                                   {"components", {{{"type", "CableNode"}, {"fields", {{"radius", DiscRadius}}}}}}});
        children.push_back(std::move(pin));
    }
    return {{"name", ModelName(kind.pins, kind.put, kind.twist)}, {"tag", "shape"}, {"children", std::move(children)}};
}

}  // namespace EditModels
