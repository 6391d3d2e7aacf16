#pragma once

// The collect area's component types for templates: the area, its box slots, the transporter view with
// its bubble body, and the sprite and particle pieces the collect templates are drawn with.
void RegisterPuzzleCollectComponents();
