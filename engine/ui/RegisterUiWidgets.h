// Registers the layout, scroll and text-entry widgets with the component registry (and, first, the
// basic UI types of RegisterUiComponents, which they build on). The app calls it once at start-up;
// calling it again is harmless.
//
// Template values: a layout group's "padding" is [left, right, top, bottom]; enums are their integers
// in declaration order (TextAnchor: 0 UpperLeft ... 8 LowerRight).
#pragma once

namespace engine {

void RegisterUiWidgetComponents();

}  // namespace engine
