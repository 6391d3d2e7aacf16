// Natural sizes of pictures read from their headers, without decoding them: the backend rasterizes,
// but layout needs the size first (a sprite's aspect, an image's native size).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

struct ImageSize {
    float width = 0.f;
    float height = 0.f;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

class ImageHeader {
public:
    static bool IsPng(std::span<const uint8_t> bytes);
    // Width and height from the IHDR chunk; nullopt for anything that is not a well-formed PNG start.
    static std::optional<ImageSize> PngSize(std::span<const uint8_t> bytes);

    // Size of the root <svg> element in pixels (96 per inch, as the rasterizer counts): width and height
    // when both are absolute lengths, the missing one from the viewBox aspect, or the viewBox itself.
    // {0, 0} when the element gives no usable size; nullopt when the text has no <svg> root element.
    static std::optional<ImageSize> SvgSize(std::string_view text);

    // One SVG length ("24", "16px", "1in", "10mm") in pixels; nullopt for relative or bad lengths.
    static std::optional<float> SvgLength(std::string_view text);
};

}  // namespace engine
