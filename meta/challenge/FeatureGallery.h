// For the UI gallery: the challenge's and the discovery book's entries on a strip over a backdrop of
// their own, as the hub will place them, with a player far enough on to have both: level 30, three ring
// colours met and 45 knots in a running challenge. Tapping an entry opens its dialog.
#pragma once

void ShowChallengeAndDiscoveryEntries();
