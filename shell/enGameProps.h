#pragma once

// Item ids of rewards and stock. 7 is not used. The boosters start at 101; their stock is the item map
// of game id 6 in the save store.
enum class enGameProps : int {
    GEM = 0,
    COIN = 1,
    HP = 2,
    EXP = 3,
    GRADE = 4,
    LIFE = 5,
    ENERGY = 6,
    CREDIT = 8,
    LEVEL = 9,
    STAR = 10,
    CUP = 11,
    CELL = 101,     // extra waiting box
    JIANDAO = 102,  // scissors
    DOUBLEBO = 103, // double transporter
};
