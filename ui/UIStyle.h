// The look every page shares, for UI built in code (templates spell the same values; see README.md):
// cream panels with a soft drop shadow, chunky bold type, candy-coloured buttons that sit on a darker
// "lip" shadow and press down when touched. Button colours are dark enough for white captions to keep a
// contrast of 3:1 (the lighter green and orange we started with washed the captions out).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Shapes.h"

namespace UIStyle {

inline const engine::Color Ink = engine::Color::FromHex("#3A3F58");        // body text on panels
inline const engine::Color InkSoft = engine::Color::FromHex("#7A7F99");    // hints, placeholders
inline const engine::Color Panel = engine::Color::FromHex("#FFF8EC");      // dialog panels
inline const engine::Color PanelInset = engine::Color::FromHex("#F3E6CF"); // wells inside panels
inline const engine::Color Field = engine::Color::FromHex("#FFFFFF");      // input fields, list rows
inline const engine::Color Mask = engine::Color::FromHex("#1B2340A8");     // the dimming mask
inline const engine::Color TitleBar = engine::Color::FromHex("#4C8DF6");   // ribbon behind dialog titles
inline const engine::Color TitleBarLip = engine::Color::FromHex("#2F63C0");
inline const engine::Color Green = engine::Color::FromHex("#2E9E57");      // positive: OK, Yes, Play
inline const engine::Color GreenLip = engine::Color::FromHex("#1E7040");
inline const engine::Color Blue = engine::Color::FromHex("#3E8EF7");       // normal
inline const engine::Color BlueLip = engine::Color::FromHex("#2660B8");
inline const engine::Color Red = engine::Color::FromHex("#F25C54");        // negative: No, Cancel
inline const engine::Color RedLip = engine::Color::FromHex("#B23A34");
inline const engine::Color Orange = engine::Color::FromHex("#E07000");
inline const engine::Color OrangeLip = engine::Color::FromHex("#A34F00");
inline const engine::Color Tip = engine::Color::FromHex("#2B3150E6");      // tip pills

constexpr float PanelRadius = 48.f;
constexpr float ButtonRadius = 44.f;
constexpr float ButtonPressScale = 0.92f;
constexpr int TitleSize = 60;
constexpr int BodySize = 46;
constexpr int ButtonSize = 50;

// The panel shadow: soft, falling down.
inline engine::PanelShadow PanelShadow() { return {engine::Color(0.08f, 0.1f, 0.2f, 0.35f), {0.f, -14.f}, 28.f, 0.f}; }
// A button's lip: a hard darker band under it, which makes it look thick.
inline engine::PanelShadow ButtonLip(engine::Color lip) { return {lip, {0.f, -10.f}, 2.f, 0.f}; }

}  // namespace UIStyle
