/*
 * Turns markup into styled runs in one scan from left to right. Parse stops at '<' and lets
 * ReadTag classify what follows. Text between accepted tags goes out in the style given by two
 * depth counters and a stack of colours, and those change only after the text before the tag has
 * been flushed. StripTags joins the text of the same runs, so the two agree on what counts as
 * markup.
 */
#include "engine/render/RichText.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgb;
};

// The usual markup colour names.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", 0x00ffff},     {"black", 0x000000},   {"blue", 0x0000ff},   {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},     {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},  {"magenta", 0xff00ff},
    {"maroon", 0x800000},   {"navy", 0x000080},    {"olive", 0x808000},  {"orange", 0xffa500},
    {"purple", 0x800080},   {"red", 0xff0000},     {"silver", 0xc0c0c0}, {"teal", 0x008080},
    {"white", 0xffffff},    {"yellow", 0xffff00},
}};

// Returns -1 for anything but a hex digit, which ParseColor uses to reject the whole value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char
        // holding a UTF-8 byte can have.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

enum class TagKind { None, BoldOpen, BoldClose, ItalicOpen, ItalicClose, ColorOpen, ColorClose };

struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;  // bytes of the whole tag, '<' to '>'
    Color color;
};

// Reads a tag starting at text[pos] == '<'; kind None when it is not one we know.
Tag ReadTag(std::string_view text, size_t pos) {
    size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos) return {};
    std::string_view body = text.substr(pos + 1, close - pos - 1);
    Tag tag;
    // Counts both brackets: for "<b>" at 0, close is 2 and the length 3. It is set even when kind
    // stays None, so test kind first.
    tag.length = close - pos + 1;
    if (EqualsIgnoreCase(body, "b")) tag.kind = TagKind::BoldOpen;
    else if (EqualsIgnoreCase(body, "/b")) tag.kind = TagKind::BoldClose;
    else if (EqualsIgnoreCase(body, "i")) tag.kind = TagKind::ItalicOpen;
    else if (EqualsIgnoreCase(body, "/i")) tag.kind = TagKind::ItalicClose;
    else if (EqualsIgnoreCase(body, "/color")) tag.kind = TagKind::ColorClose;
    else if (body.size() > 6 && EqualsIgnoreCase(body.substr(0, 6), "color=")) {
        std::string_view value = body.substr(6);
        // The size test stops a lone quote character from matching itself as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // A value that is no colour leaves kind at None, so the tag is shown as text.
        if (auto c = RichText::ParseColor(value)) {
            tag.kind = TagKind::ColorOpen;
            tag.color = *c;
        }
    }
    return tag;
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 1 and is overwritten only when a fourth pair of digits is present.
        // "#ff8000" fills three channels with 1, 128/255 and 0.
        float c[4] = {1.f, 1.f, 1.f, 1.f};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            int hi = HexValue(hex[i * 2]), lo = HexValue(hex[i * 2 + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    for (const NamedColor& named : kNamedColors) {
        if (EqualsIgnoreCase(named.name, value)) {
            return Color{static_cast<float>((named.rgb >> 16) & 0xff) / 255.f,
                         static_cast<float>((named.rgb >> 8) & 0xff) / 255.f,
                         static_cast<float>(named.rgb & 0xff) / 255.f, 1.f};
        }
    }
    return std::nullopt;
}

std::vector<TextRun> RichText::Parse(std::string_view text, const TextRun& base) {
    std::vector<TextRun> runs;
    // Bold and italic are counted separately, so overlapping tags such as "<b><i>x</b></i>" are
    // accepted in either closing order.
    int boldDepth = 0, italicDepth = 0;
    std::vector<Color> colors;  // open colour tags, innermost last

    auto currentStyle = [&] {
        TextRun style;
        style.bold = base.bold || boldDepth > 0;
        style.italic = base.italic || italicDepth > 0;
        if (colors.empty()) {
            style.color = base.color;
        } else {
            style.color = colors.back();
            // Scales this copy only; the colour on the stack keeps its own alpha. With a base
            // alpha of 0.5 and a tag alpha of 0.5 the run gets 0.25.
            style.color.a *= base.color.a;
        }
        return style;
    };
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        TextRun style = currentStyle();
        // Tags that change nothing visible leave no seam: "a<b></b>b" gives the single run "ab".
        if (!runs.empty() && runs.back().bold == style.bold && runs.back().italic == style.italic &&
            runs.back().color == style.color) {
            runs.back().text.append(piece);
            return;
        }
        style.text = std::string(piece);
        runs.push_back(std::move(style));
    };

    size_t pos = 0, textStart = 0;
    while (pos < text.size()) {
        if (text[pos] != '<') {
            ++pos;
            continue;
        }
        Tag tag = ReadTag(text, pos);
        bool used = true;
        switch (tag.kind) {
            case TagKind::None: used = false; break;
            case TagKind::BoldOpen: break;
            case TagKind::ItalicOpen: break;
            case TagKind::ColorOpen: break;
            case TagKind::BoldClose: used = boldDepth > 0; break;
            // A closing tag with nothing of its kind open is plain text, which also keeps the
            // counters from going negative and pop_back off an empty stack.
            case TagKind::ItalicClose: used = italicDepth > 0; break;
            case TagKind::ColorClose: used = !colors.empty(); break;
        }
        // Steps over the '<' alone, not to the next '>', because a real tag may start in between:
        // in "<<b>" the first '<' stays as text and "<b>" still opens bold.
        if (!used) {
            ++pos;
            continue;
        }
        // Must come before the state changes below, since append reads the current style and this
        // text precedes the tag.
        append(text.substr(textStart, pos - textStart));
        switch (tag.kind) {
            case TagKind::BoldOpen: ++boldDepth; break;
            case TagKind::BoldClose: --boldDepth; break;
            case TagKind::ItalicOpen: ++italicDepth; break;
            case TagKind::ItalicClose: --italicDepth; break;
            case TagKind::ColorOpen: colors.push_back(tag.color); break;
            case TagKind::ColorClose: colors.pop_back(); break;
            case TagKind::None: break;
        }
        pos += tag.length;
        textStart = pos;
    }
    // The tail after the last accepted tag, or the whole text when there was none. Tags still open
    // here simply last to the end.
    append(text.substr(textStart));
    return runs;
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    for (const TextRun& run : Parse(text, TextRun{})) out += run.text;
    return out;
}

}  // namespace engine
