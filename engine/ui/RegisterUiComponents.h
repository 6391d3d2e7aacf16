// Registers the UI component types and their fields with the component registry, so templates can
// create them. The app calls it once at start-up (again is harmless).
//
// Template values beyond the plain types: an Image "shadow" is null (none) or
// {"color": "#00000059", "offset": [0, -6], "blur": 12, "spread": 0}; a control's "colors" is
// {"normalColor": ..., "highlightedColor": ..., "pressedColor": ..., "disabledColor": ...,
//  "colorMultiplier": 1, "fadeDuration": 0.1}, every key optional. Enums are their integers, in the
// order they are declared.
#pragma once

namespace engine {

void RegisterUiComponents();

}  // namespace engine
