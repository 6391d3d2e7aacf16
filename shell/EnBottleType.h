#pragma once

// Colour of rings, pins and transporter slots. A special ring is its colour + 100 and only ever fits a
// slot that asks for that very id; the base colour (id mod 100) is what the art shows.
enum class EnBottleType : int {
    red = 0,
    blue = 1,
    yellow = 2,
    orange = 3,
    green = 4,
    purple = 5,
    red_special = 100,
    blue_special = 101,
    yellow_special = 102,
    orange_special = 103,
    green_special = 104,
    purple_special = 105,
};

namespace BottleType {

inline constexpr int SpecialOffset = 100;

// The colour the art uses for an id: 103 shows as orange (3). Negative ids (box markers) pass through.
constexpr int BaseColour(int id) { return id < 0 ? id : id % SpecialOffset; }

constexpr bool IsSpecial(int id) { return id >= SpecialOffset; }

// A slot asking for `wanted` takes a ring of `offered` only when the ids are the same: a plain 3 never
// fills a 103 slot, nor the reverse.
constexpr bool IsMatch(int wanted, int offered) { return wanted == offered; }

// Known colours only: 0..5 and 100..105.
constexpr bool IsValid(int id) {
    const int base = id % SpecialOffset;
    return id >= 0 && id <= 105 && base <= static_cast<int>(EnBottleType::purple);
}

constexpr int ToInt(EnBottleType type) { return static_cast<int>(type); }

} // namespace BottleType
