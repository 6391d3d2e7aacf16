// The canvases every scene with pages needs: "/Canvas" (scaled to the 1080 x 1920 reference and fitted
// to the screen's shape), the inactive "/CanvasPrefab" cloned for pages that get a canvas of their own,
// and the root "/UIPages" those clones go under. See README.md, "Wiring".
#pragma once

#include "engine/ui/Canvas.h"

#include <string>

// A root canvas in the house setup: reference 1080 x 1920, fitted by UICanvasAutoFit.
engine::Canvas& MakePageCanvas(const std::string& name);

// "/CanvasPrefab" (inactive) and "/UIPages"; the scene makes its "/Canvas" itself, with what it shows.
void MakePageCanvasRoots();
