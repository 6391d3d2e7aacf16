#pragma once

// Registers the configuration components (the localized label) with the component registry, so that
// templates can create them. The app calls it once at start-up (again is harmless).
void RegisterConfigComponents();
