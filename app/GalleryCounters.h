// The counters over the UI gallery (keys C, U and F of `knotwell --gallery`): the counter bar with
// three, unlimited or full lives, a coin shower and a heart flying into it, and a great text
// springing in the middle.
#pragma once

namespace app {

void OpenGalleryCounters(int life);

}  // namespace app
