/*
 * Works out picture sizes from the first bytes of a PNG or the text of an SVG, without decoding
 * either. For PNG, the signature check guards the fixed-offset reads of the header fields. For
 * SVG, SvgSize has ReadSvgRoot cut the raw attribute values out of the root tag, then turns them
 * into numbers through SvgLength and ParseViewBox, both built on ParseFloat. Nothing is stored
 * between calls, and the attribute views point into the caller's text.
 */
#include "engine/resources/ImageHeader.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The caller must have checked that four bytes exist at `at`. Each byte is widened before
// shifting, since a promoted int would push a high first byte into its sign bit. Bytes 00 00 01 00
// give 256.
uint32_t ReadBigEndian32(std::span<const uint8_t> b, size_t at) {
    return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
           (static_cast<uint32_t>(b[at + 2]) << 8) | static_cast<uint32_t>(b[at + 3]);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// `used` counts from the start of `s`, skipped plus included, so the caller can go on at
// s.substr(used): "+16px" gives 16 and used = 3. On failure `used` stays as it was.
std::optional<float> ParseFloat(std::string_view s, size_t& used) {
    float v = 0.f;
    const char* begin = s.data();
    if (!s.empty() && s.front() == '+') ++begin;  // from_chars does not take a leading plus
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), v);
    if (ec != std::errc()) return std::nullopt;
    used = static_cast<size_t>(end - s.data());
    return v;
}

// Views into the text handed to ReadSvgRoot, usable as long as that text lives. An empty optional
// means the attribute was not read.
struct SvgRootAttributes {
    std::optional<std::string_view> width, height, viewBox;
};

// Finds the root element past the prolog (declaration, comments, doctype) and reads the three
// attributes we need. nullopt when the root element is not <svg>.
std::optional<SvgRootAttributes> ReadSvgRoot(std::string_view text) {
    size_t pos = 0;
    for (;;) {
        pos = text.find('<', pos);
        if (pos == std::string_view::npos) return std::nullopt;
        std::string_view rest = text.substr(pos);
        // Comments are tested before the general "<!" case, which they would match too, because a
        // '>' inside a comment does not end it.
        if (rest.starts_with("<!--")) {
            // Searching from pos + 4 keeps the opening dashes from counting as part of the closing
            // "-->".
            size_t end = text.find("-->", pos + 4);
            if (end == std::string_view::npos) return std::nullopt;
            pos = end + 3;
            continue;
        }
        if (rest.starts_with("<?")) {
            size_t end = text.find("?>", pos + 2);
            if (end == std::string_view::npos) return std::nullopt;
            pos = end + 2;
            continue;
        }
        if (rest.starts_with("<!")) {
            // A doctype may carry an internal subset in brackets that holds '>' characters.
            size_t close = text.find('>', pos);
            size_t bracket = text.find('[', pos);
            // In <!DOCTYPE svg [<!ENTITY a "b">]> the first '>' belongs to the entity, but the
            // bracket comes before it, so the search for the real end restarts at the ']'.
            if (bracket != std::string_view::npos && bracket < close) {
                size_t subsetEnd = text.find("]", bracket);
                if (subsetEnd == std::string_view::npos) return std::nullopt;
                close = text.find('>', subsetEnd);
            }
            if (close == std::string_view::npos) return std::nullopt;
            pos = close + 1;
            continue;
        }
        break;
    }
    size_t i = pos + 1;
    size_t nameStart = i;
    while (i < text.size() && !IsSpace(text[i]) && text[i] != '>' && text[i] != '/') ++i;
    std::string_view name = text.substr(nameStart, i - nameStart);
    // Accepts a namespace prefix, as in <x:svg>.
    if (name != "svg" && !name.ends_with(":svg")) return std::nullopt;

    SvgRootAttributes out;
    // Each pass reads one key="value" pair and leaves i just past the closing quote. Broken syntax
    // ends the loop without discarding the attributes read before it.
    for (;;) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || text[i] == '>' || text[i] == '/') break;
        size_t keyStart = i;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != '=' && text[i] != '>') ++i;
        std::string_view key = text.substr(keyStart, i - keyStart);
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') break;  // malformed: keep what we have
        ++i;
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) break;
        char quote = text[i++];
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        size_t valueEnd = text.find(quote, i);
        if (valueEnd == std::string_view::npos) break;
        std::string_view value = text.substr(i, valueEnd - i);
        i = valueEnd + 1;
        if (key == "width") out.width = value;
        else if (key == "height") out.height = value;
        else if (key == "viewBox") out.viewBox = value;
    }
    return out;
}

// Takes the four viewBox numbers, separated by spaces or commas, and returns the last two: "0 0 24
// 12" gives 24 x 12. The origin must parse but does not affect the size.
std::optional<ImageSize> ParseViewBox(std::string_view s) {
    std::vector<float> numbers;
    size_t i = 0;
    // Stopping at five numbers is enough to tell that there are too many.
    while (i < s.size() && numbers.size() < 5) {
        while (i < s.size() && (IsSpace(s[i]) || s[i] == ',')) ++i;
        if (i >= s.size()) break;
        size_t used = 0;
        auto v = ParseFloat(s.substr(i), used);
        if (!v) return std::nullopt;
        numbers.push_back(*v);
        i += used;
    }
    // Written as !(x > 0) so that NaN is refused along with zero and negatives. SvgSize divides by
    // these values and relies on them being positive.
    if (numbers.size() != 4 || !(numbers[2] > 0.f) || !(numbers[3] > 0.f)) return std::nullopt;
    return ImageSize{numbers[2], numbers[3]};
}

}  // namespace

bool ImageHeader::IsPng(std::span<const uint8_t> bytes) {
    if (bytes.size() < kPngSignature.size()) return false;
    for (size_t i = 0; i < kPngSignature.size(); ++i)
        if (bytes[i] != kPngSignature[i]) return false;
    return true;
}

// The 24 bytes needed are 8 of signature, 4 of chunk length, 4 of chunk type and 4 each for width
// and height, so the last read, at offset 20, stays in range.
std::optional<ImageSize> ImageHeader::PngSize(std::span<const uint8_t> bytes) {
    // Signature, then the IHDR chunk must come first: length 13, "IHDR", width, height.
    if (bytes.size() < 24 || !IsPng(bytes)) return std::nullopt;
    if (ReadBigEndian32(bytes, 8) != 13) return std::nullopt;
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') return std::nullopt;
    uint32_t w = ReadBigEndian32(bytes, 16), h = ReadBigEndian32(bytes, 20);
    // PNG limits each dimension to 1 through 2^31 - 1.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return ImageSize{static_cast<float>(w), static_cast<float>(h)};
}

// The number is parsed first and whatever follows it is the unit, matched case-sensitively. "12pt"
// gives 12 * 96 / 72 = 16. Zero and negative lengths return nullopt, so SvgSize treats them like a
// missing attribute.
std::optional<float> ImageHeader::SvgLength(std::string_view text) {
    text = Trim(text);
    size_t used = 0;
    auto v = ParseFloat(text, used);
    if (!v || !(*v > 0.f)) return std::nullopt;
    std::string_view unit = Trim(text.substr(used));
    float perUnit = 0.f;
    if (unit.empty() || unit == "px") perUnit = 1.f;
    else if (unit == "pt") perUnit = 96.f / 72.f;
    else if (unit == "pc") perUnit = 16.f;
    else if (unit == "in") perUnit = 96.f;
    else if (unit == "cm") perUnit = 96.f / 2.54f;
    else if (unit == "mm") perUnit = 96.f / 25.4f;
    else return std::nullopt;  // %, em, ex: relative to something a picture file doesn't know
    return *v * perUnit;
}

std::optional<ImageSize> ImageHeader::SvgSize(std::string_view text) {
    auto root = ReadSvgRoot(text);
    if (!root) return std::nullopt;
    // Plain floats with flags: g++'s release build warns (wrongly) about optionals read here.
    float w = 0.f, h = 0.f;
    bool hasW = false, hasH = false;
    if (root->width) {
        if (auto v = SvgLength(*root->width)) w = *v, hasW = true;
    }
    if (root->height) {
        if (auto v = SvgLength(*root->height)) h = *v, hasH = true;
    }
    std::optional<ImageSize> box = root->viewBox ? ParseViewBox(*root->viewBox) : std::nullopt;
    if (hasW && hasH) return ImageSize{w, h};
    if (box) {
        // The missing side follows the viewBox aspect: width 48 with a 24 x 12 viewBox gives
        // height 48 * 12 / 24 = 24.
        if (hasW) return ImageSize{w, w * box->height / box->width};
        if (hasH) return ImageSize{h * box->width / box->height, h};
        return box;
    }
    // Also reached with one usable length and no valid viewBox, as there is no aspect to derive
    // the other side from.
    return ImageSize{};
}

}  // namespace engine
