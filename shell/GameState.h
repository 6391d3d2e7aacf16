#pragma once

// Outcome of a level as raised by the collect area and read by the game page.
enum class GameState : int {
    NONE = 0,
    PLAYING = 1,
    TIMEUP = 2,
    WIN = 3,
    LOSE = 4,
    DRAW = 5,
};

enum class GameFailReason : int {
    Dead = 0,
    OutOfSpace = 1,
    TimeUp = 2,
    OutOfMoves = 3,
    Boom = 4,
    MAX = 5,
};

enum class GameReviveType : int {
    SpendCoin = 0,
    WatchAd = 1,
};
