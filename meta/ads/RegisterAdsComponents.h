// The ads pages' components (the lives refill dialog, the house ad, the mediation debugger), and the
// hooks that let the ads layer and the lives counter open them.
#pragma once

void RegisterAdsComponents();
