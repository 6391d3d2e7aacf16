// Text sizes for the UI (preferred sizes, content fitters); the render backend implements it with the
// same fonts it draws with.
#pragma once

#include "engine/render/TextLayout.h"

namespace engine {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // Lines, their breaks and sizes; wrapping at maxWidth when format.wrap and maxWidth > 0.
    virtual TextLayout Layout(const std::vector<TextRun>& runs, const TextFormat& format, float maxWidth) = 0;

    // Preferred width and height.
    Vector2 Measure(const std::vector<TextRun>& runs, const TextFormat& format, float maxWidth) {
        TextLayout layout = Layout(runs, format, maxWidth);
        return {layout.width, layout.height};
    }
};

}  // namespace engine
