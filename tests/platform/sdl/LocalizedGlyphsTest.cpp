// Every text of every offered language, as the game shows it (upper-cased, as the boot sets it), laid
// out with the fonts the setup installs: no character may be left without a glyph, and Han characters
// must come in the reader's regional form.
#include "SdlTestSupport.h"

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/TextCase.h"
#include "engine/render/TextLayout.h"
#include "engine/resources/Resources.h"
#include "platform/sdl/SdlFontLibrary.h"
#include "shell/DebugLog.h"

#include <cstdio>

namespace platform {
namespace {

using engine::CjkVariant;
using engine::TextScript;
using engine::TextScripts;

std::string CodePointName(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

class LocalizedGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        SdlPlatformOptions options = testing::HeadlessOptions("glyphs");
        options.audio = false;
        ASSERT_TRUE(m_platform.Init(options)) << m_platform.Error();
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        m_loc.Initlize(m_res);
        DebugLog::SetEchoToStderr(true);
    }
    void TearDown() override {
        engine::Resources::SetRoot("resources");
        m_platform.Shutdown();
    }

    SdlPlatform m_platform;
    GameRes m_res;
    LocManager m_loc;
};

TEST_F(LocalizedGlyphs, EveryTextOfEveryLanguageHasItsGlyphs) {
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    SdlFontLibrary& fonts = m_platform.Fonts();
    for (const LocalizationItem& language : languages) {
        const std::string tag = LocManager::LanguageTag(language.mID);
        const auto table = m_loc.mLangDic.find(language.mID);
        ASSERT_NE(table, m_loc.mLangDic.end()) << language.mLanguage;
        // The language's own name is shown in the language menu whatever the current language is.
        std::vector<std::pair<int, std::string>> texts = {{0, language.mLanguageDes}};
        for (const auto& [id, row] : table->second) {
            texts.emplace_back(id, row.mValue);
            texts.emplace_back(id, TextCase::ToUpper(row.mValue));
        }
        size_t longest = 0;
        for (const auto& [id, text] : texts) longest = std::max(longest, text.size());
        int missing = 0;
        for (const auto& [id, text] : texts) {
            engine::TextFormat format;
            format.fontSize = 40;
            format.language = tag;
            const engine::TextLayout layout =
                engine::TextLayouter::Layout({engine::TextRun{text, engine::Color::White(), false, false}}, format,
                                             900.f, fonts);
            ASSERT_FALSE(layout.lines.empty()) << language.mLanguage << " text " << id;
            if (text.size() == longest) {
                EXPECT_GT(layout.width, 0.f) << language.mLanguage << " text " << id;
            }
            for (const engine::TextLine& line : layout.lines) {
                for (const engine::TextPiece& piece : line.pieces) {
                    for (const engine::CodePoint& cp : TextScripts::Decode(piece.text)) {
                        if (TextScripts::IsSpace(cp.value) || cp.value == '\n') continue;
                        if (!fonts.HasGlyph(piece.face, cp.value) && ++missing <= 10) {
                            ADD_FAILURE() << language.mLanguage << " text " << id << ": no glyph for "
                                          << CodePointName(cp.value) << " in \"" << text << "\"";
                        }
                        if (piece.face.script == TextScript::Cjk && TextScripts::ScriptOf(cp.value) == TextScript::Cjk) {
                            const CjkVariant expected = TextScripts::ChooseCjkVariant(tag, text);
                            EXPECT_EQ(piece.face.cjk, expected) << language.mLanguage << " text " << id;
                        }
                    }
                }
            }
        }
        EXPECT_EQ(missing, 0) << language.mLanguage;
    }
}

// The regional form follows the tag, not a guess from the characters: the same Han text is drawn as
// Traditional Chinese, Simplified Chinese and Japanese by the three tags.
TEST(LocalizedGlyphTags, HanFormFollowsTheLanguageTag) {
    const struct {
        int language;
        CjkVariant expected;
    } cases[] = {
        {2, CjkVariant::SimplifiedChinese},
        {3, CjkVariant::TraditionalChinese},
        {6, CjkVariant::Japanese},
        {7, CjkVariant::Korean},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextScripts::ChooseCjkVariant(LocManager::LanguageTag(c.language), "漢字"), c.expected)
            << LocManager::LanguageTag(c.language);
    }
}

}  // namespace
}  // namespace platform
