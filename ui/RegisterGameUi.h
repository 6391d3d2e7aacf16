// Registers the framework's component types (pages, dialogs, boxes, tips, the pool, the fitting
// components) with the component registry, after the engine's UI and widget types they build on. The
// app calls it once at start-up; calling it again is harmless.
#pragma once

void RegisterGameUiComponents();
