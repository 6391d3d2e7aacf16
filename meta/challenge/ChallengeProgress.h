// Where the knots come from: every ring the player collects from the board, once the challenge is
// open, is one more knot for the challenge (and one more for its entry to fly in on the hub). Rings
// also uncover the discovery book's ring patterns. Listening starts once per process.
#pragma once

namespace ChallengeProgress {

// Starts listening to the collected rings (again a no-op).
void Listen();
// One ring of base colour `color` (EnBottleType, specials included) left the board.
void OnRingCollected(int color);

}  // namespace ChallengeProgress
