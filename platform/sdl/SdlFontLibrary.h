// Fonts for each script, found through fontconfig and opened with SDL_ttf (HarfBuzz shaping). It is
// the TextFontSource of the text layout, so measuring and drawing use the very same fonts.
#pragma once

#include "engine/render/TextLayout.h"

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

struct _TTF_Font;
struct _FcConfig;

namespace platform {

class SdlFontLibrary final : public engine::TextFontSource {
public:
    // The font file behind a face, and the styles SDL_ttf has to fake because the family lacks them.
    struct FaceFile {
        std::string file;
        int index = 0;
        std::string family;
        bool syntheticBold = false;
        bool syntheticItalic = false;
    };

    SdlFontLibrary() = default;
    ~SdlFontLibrary() override;
    SdlFontLibrary(const SdlFontLibrary&) = delete;
    SdlFontLibrary& operator=(const SdlFontLibrary&) = delete;

    bool Init();
    void Shutdown();

    // Null when no font could be opened for the face (logged once).
    _TTF_Font* Font(const engine::TextFace& face, int pixelSize);
    const FaceFile* Resolve(const engine::TextFace& face);

    float MeasureWidth(std::string_view utf8, const engine::TextFace& face, int fontSize) override;
    engine::FontMetrics Metrics(const engine::TextFace& face, int fontSize) override;
    bool HasGlyph(const engine::TextFace& face, char32_t cp) override;

private:
    using FaceKey = std::tuple<int, int, bool, bool>;
    using FontKey = std::tuple<int, int, bool, bool, int>;
    static FaceKey KeyOf(const engine::TextFace& face);

    bool m_ready = false;
    _FcConfig* m_fc = nullptr;
    std::map<FaceKey, FaceFile> m_faces;
    std::map<FontKey, _TTF_Font*> m_fonts;
    std::unordered_map<std::string, float> m_widths;
};

}  // namespace platform
