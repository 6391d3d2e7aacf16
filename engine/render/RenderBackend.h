// What the engine asks of the thing that puts pixels on the screen.
#pragma once

#include "engine/core/Platform.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// RGBA8 pixels read back from the screen.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, as in a PNG

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the BOTTOM-left, like every other screen position.
    const uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
    Color ColorAt(int x, int y) const {
        const uint8_t* p = At(x, y);
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    }
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void BeginFrame(const Color& clear) = 0;
    // Draws the commands in list order (call DrawList::Sort first). May be called several times a frame.
    virtual void Draw(const DrawList& list) = 0;
    // Read back between Draw and Present: after Present the back buffer is undefined.
    virtual bool ReadPixels(PixelImage& out) = 0;
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
    virtual void Present() = 0;
    virtual PixelSize ScreenSize() const = 0;
};

}  // namespace engine
