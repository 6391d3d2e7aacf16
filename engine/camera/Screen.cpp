/*
 * Holds one process-wide screen state behind static functions: setters validate and store, getters
 * derive their answer on each call. Safe area and orientation stay unset until given, and the
 * getters then fall back on the current size.
 */
#include "engine/camera/Screen.h"

#include "engine/core/Log.h"

#include <cmath>
#include <optional>
#include <string>

namespace engine {

namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    std::optional<ScreenRect> safeArea;
    std::optional<ScreenOrientation> orientation;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("Screen::SetSize: refused " + std::to_string(width) + "x" + std::to_string(height) +
                   "; the screen stays " + std::to_string(State().width) + "x" + std::to_string(State().height));
        return;
    }
    State().width = width;
    State().height = height;
}

ScreenRect Screen::safeArea() {
    const ScreenState& s = State();
    ScreenRect whole{0.f, 0.f, static_cast<float>(s.width), static_cast<float>(s.height)};
    // The stored area is cut on reading and never overwritten, so it comes back in full when a
    // shrunken screen grows again.
    if (!s.safeArea) return whole;
    // A safe area from before a resize may stick out; the screen is what counts.
    return ScreenRect::Intersect(*s.safeArea, whole);
}

void Screen::SetSafeArea(const ScreenRect& area) {
    bool finite = std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
                  std::isfinite(area.height);
    // Checked only for its own shape, not against the screen, so the area may be set before the
    // matching size.
    if (!finite || area.Empty()) {
        Log::Error("Screen::SetSafeArea: refused an empty or non-finite rectangle");
        return;
    }
    State().safeArea = area;
}

ScreenOrientation Screen::orientation() {
    const ScreenState& s = State();
    if (s.orientation) return *s.orientation;
    // A square screen counts as portrait, since only a strictly greater width is landscape.
    return s.width > s.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }

// Replacing the whole state drops size, safe area and orientation together.
void Screen::Reset() { State() = ScreenState{}; }

}  // namespace engine
