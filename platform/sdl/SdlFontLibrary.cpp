/*
 * Finds a font file for each script and style through fontconfig, opens it with SDL_ttf at the
 * wanted pixel size, and answers measuring questions from it. A request goes through three caches:
 * text widths, open fonts per face and size, and resolved files per face. Init must come first,
 * because without it no font opens and widths and metrics fall back to estimates. Shutdown empties
 * the caches and closes the fonts while SDL_ttf is still running.
 */
#include "platform/sdl/SdlFontLibrary.h"

#include "platform/sdl/SdlLog.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace platform {

using engine::CjkVariant;
using engine::TextFace;
using engine::TextScript;

namespace {

constexpr const char* kFontsModule = "SdlFonts";
constexpr int kMaxOpenFonts = 48;
constexpr size_t kMaxCachedWidths = 50000;

// Family and language for fontconfig. The CJK collection holds one face per region; asking for the
// regional family name gets the right face index (and so the right glyph variants).
struct FamilyAndLanguage {
    const char* family;
    const char* language;
};

// The family is only a wish, as fontconfig may substitute another, and the language helps it
// choose a fitting one.
FamilyAndLanguage FamilyFor(const TextFace& face) {
    if (face.script == TextScript::Devanagari) return {"Noto Sans Devanagari", "hi"};
    if (face.script == TextScript::Cjk) {
        switch (face.cjk) {
            case CjkVariant::SimplifiedChinese: return {"Noto Sans CJK SC", "zh-cn"};
            case CjkVariant::TraditionalChinese: return {"Noto Sans CJK TC", "zh-tw"};
            case CjkVariant::Japanese: return {"Noto Sans CJK JP", "ja"};
            case CjkVariant::Korean: return {"Noto Sans CJK KR", "ko"};
        }
    }
    return {"Noto Sans", "en"};
}

// HarfBuzz needs the script for the complex ones (Hindi does not form conjuncts without "Deva").
const char* ScriptTagFor(TextScript script) {
    switch (script) {
        case TextScript::Latin: return "Latn";
        case TextScript::Devanagari: return "Deva";
        case TextScript::Cjk: return "Hani";
    }
    return "Latn";
}

}  // namespace

SdlFontLibrary::~SdlFontLibrary() { Shutdown(); }

bool SdlFontLibrary::Init() {
    if (m_ready) return true;
    if (TTF_Init() != 0) {
        LogError(kFontsModule, std::string("TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    m_fc = FcInitLoadConfigAndFonts();
    // Init still succeeds here: faces then resolve to nothing and layout works on estimated sizes.
    if (!m_fc) LogWarning(kFontsModule, "fontconfig did not load; text will not draw");
    m_ready = true;
    return true;
}

void SdlFontLibrary::Shutdown() {
    if (!m_ready) return;
    // TTF_Quit must come after every font is closed.
    for (auto& [key, font] : m_fonts) TTF_CloseFont(font);
    m_fonts.clear();
    m_faces.clear();
    m_widths.clear();
    if (m_fc) FcConfigDestroy(m_fc);
    m_fc = nullptr;
    TTF_Quit();
    m_ready = false;
}

// The regional variant counts only for CJK text, so Latin or Hindi faces that differ just in that
// field share one entry.
SdlFontLibrary::FaceKey SdlFontLibrary::KeyOf(const TextFace& face) {
    int cjk = face.script == TextScript::Cjk ? static_cast<int>(face.cjk) : 0;
    return {static_cast<int>(face.script), cjk, face.bold, face.italic};
}

// Fills a face's entry on the first request and answers later ones from the cache. An entry with
// an empty file name marks a search that failed, and null is returned for it without asking
// fontconfig again.
const SdlFontLibrary::FaceFile* SdlFontLibrary::Resolve(const TextFace& face) {
    FaceKey key = KeyOf(face);
    if (auto it = m_faces.find(key); it != m_faces.end()) return it->second.file.empty() ? nullptr : &it->second;
    // The entry is created before the search so that every early return below leaves the failure
    // recorded. References into a std::map survive later insertions, so the returned pointer stays
    // valid until Shutdown.
    FaceFile& out = m_faces[key];
    if (!m_fc) return nullptr;

    const FamilyAndLanguage wanted = FamilyFor(face);
    const std::string family = wanted.family;
    const std::string lang = wanted.language;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern holds its own copy of the language set.
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, face.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, face.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // FcFontMatch expects both substitutions to have been applied: the configuration's rules
    // first, then defaults for what is still unset.
    FcConfigSubstitute(m_fc, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(m_fc, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        LogWarningOnce(kFontsModule, family, "no font at all for " + family);
        return nullptr;
    }
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    // The strings belong to the match, so they are copied before it is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) out.file = reinterpret_cast<char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
        out.family = reinterpret_cast<char*>(matchedFamily);
    FcPatternDestroy(match);
    out.index = index;
    // fontconfig reports a synthesized slant as italic (it adds a shear matrix SDL_ttf never sees), so
    // this is only a first guess; Font() checks the face's own style name.
    out.syntheticBold = face.bold && weight < FC_WEIGHT_DEMIBOLD;
    out.syntheticItalic = face.italic && slant == FC_SLANT_ROMAN;
    // fontconfig returns the closest font it has even when the family is missing, so comparing
    // names is how a substitute is noticed.
    if (out.family != family)
        LogWarningOnce(kFontsModule, family, family + " is not installed; using " + out.family + " (" + out.file + ")");
    return out.file.empty() ? nullptr : &out;
}

// Returns the cached font or opens and configures a new one. The library owns the result: opening
// another font may close all the earlier ones, so don't keep the pointer across further calls that
// may open one.
_TTF_Font* SdlFontLibrary::Font(const TextFace& face, int pixelSize) {
    if (!m_ready) return nullptr;
    // Done before the key is built, so sizes 0 and 1 share one font.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto [s, c, b, i] = KeyOf(face);
    FontKey key{s, c, b, i, pixelSize};
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    const FaceFile* file = Resolve(face);
    if (!file) return nullptr;
    if (static_cast<int>(m_fonts.size()) >= kMaxOpenFonts) {
        // Sizes come and go with UI scaling; start over rather than track use.
        for (auto& [k, f] : m_fonts) TTF_CloseFont(f);
        m_fonts.clear();
    }
    TTF_Font* font = TTF_OpenFontIndex(file->file.c_str(), pixelSize, file->index);
    if (!font) {
        LogWarningOnce(kFontsModule, file->file, "cannot open " + file->file + ": " + TTF_GetError());
        return nullptr;
    }
    // The font's own style name decides which styles must be faked. "Bold Italic" needs neither,
    // while "Regular" opened for a bold face gets synthetic bold. "SemiBold" also counts as bold,
    // because the search is for a part of the name.
    if (const char* styleName = TTF_FontFaceStyleName(font)) {
        std::string name = styleName;
        bool realBold = name.find("Bold") != std::string::npos || name.find("Black") != std::string::npos ||
                        name.find("Heavy") != std::string::npos;
        bool realItalic = name.find("Italic") != std::string::npos || name.find("Oblique") != std::string::npos;
        // The correction goes into the shared face entry, so callers of Resolve see it too.
        FaceFile& entry = m_faces[KeyOf(face)];
        entry.syntheticBold = face.bold && !realBold;
        entry.syntheticItalic = face.italic && !realItalic;
        file = &entry;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font, 1);
    int style = TTF_STYLE_NORMAL;
    // A style is added only where the file lacks it; otherwise real bold would be thickened again.
    if (file->syntheticBold) style |= TTF_STYLE_BOLD;
    if (file->syntheticItalic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, style);
    if (TTF_SetFontScriptName(font, ScriptTagFor(face.script)) != 0)
        LogWarningOnce(kFontsModule, "script", std::string("SDL_ttf has no HarfBuzz; complex scripts will not shape: ") +
                                              TTF_GetError());
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    m_fonts[key] = font;
    return font;
}

float SdlFontLibrary::MeasureWidth(std::string_view utf8, const TextFace& face, int fontSize) {
    if (utf8.empty()) return 0.f;
    // The key joins script, variant, style flags, size and text, so bold "Hi" at 24 ends in
    // "b-24|Hi". The bar keeps the size apart from text that starts with a digit.
    std::string key;
    key.reserve(utf8.size() + 16);
    auto [s, c, b, i] = KeyOf(face);
    key += static_cast<char>('0' + s);
    key += static_cast<char>('0' + c);
    key += b ? 'b' : '-';
    key += i ? 'i' : '-';
    key += std::to_string(fontSize);
    key += '|';
    key.append(utf8);
    if (auto it = m_widths.find(key); it != m_widths.end()) return it->second;
    float width = 0.f;
    TTF_Font* font = Font(face, fontSize);
    // SDL_ttf reads up to a terminating zero, which a string_view need not have.
    std::string text(utf8);
    int w = 0, h = 0;
    // When measuring fails, each code point counts as half the font size: four of them at size 20
    // give 40.
    if (font && TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0) {
        width = static_cast<float>(w);
    } else {
        // No font: a rough guess keeps layouts sane.
        width = 0.5f * static_cast<float>(fontSize) * static_cast<float>(engine::TextScripts::Decode(utf8).size());
    }
    // The cache is emptied as a whole at its limit, which bounds memory without tracking use.
    if (m_widths.size() >= kMaxCachedWidths) m_widths.clear();
    m_widths.emplace(std::move(key), width);
    return width;
}

// SDL_ttf gives the descent as a negative number, and the engine gets it as a positive distance.
// Without a font, size 20 yields an ascent of 16, a descent of 4 and a line height of 24.
engine::FontMetrics SdlFontLibrary::Metrics(const TextFace& face, int fontSize) {
    TTF_Font* font = Font(face, fontSize);
    float size = static_cast<float>(std::max(fontSize, 1));
    if (!font) return {0.8f * size, 0.2f * size, 1.2f * size};
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(-TTF_FontDescent(font)),
            static_cast<float>(TTF_FontLineSkip(font))};
}

bool SdlFontLibrary::HasGlyph(const TextFace& face, char32_t cp) {
    // Coverage does not depend on size; one small instance answers for all.
    TTF_Font* font = Font(face, 16);
    // A face without a font has no glyphs.
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0;
}

}  // namespace platform
