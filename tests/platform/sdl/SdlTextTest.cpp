/*
 * These tests run text measuring and layout against the fonts that the SDL platform really loads,
 * and check relations between sizes rather than exact pixel values. The fixture starts a headless
 * platform for each test. Some tests go through its TextMeasurer, which takes runs, a format and a
 * width limit, while others ask the font library directly which file and face index serve a
 * script. The last test feeds long texts from the shipped language tables through the same layout
 * and holds every line to its limit. A limit of 0 lays a text out on one line.
 */
#include "SdlTestSupport.h"

#include "platform/sdl/SdlFontLibrary.h"

#include <fstream>
#include <set>
#include <sstream>

namespace platform {
namespace {

using engine::TextFace;
using engine::TextFormat;
using engine::TextRun;
using engine::TextScript;
using engine::Vector2;

// One white run, so that two measurements differ only in the text, the bold flag or the format
// passed with it.
std::vector<TextRun> Plain(const std::string& s, bool bold = false) {
    return {TextRun{s, engine::Color::White(), bold, false}};
}

TextFormat Size(int px) {
    TextFormat f;
    f.fontSize = px;
    return f;
}

class SdlTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        SdlPlatformOptions options = testing::HeadlessOptions("text");
        options.audio = false;
        // A fatal failure here makes GoogleTest skip the test body but still call TearDown, so
        // Shutdown also runs after an Init that failed.
        ASSERT_TRUE(m_platform.Init(options)) << m_platform.Error();
    }
    void TearDown() override { m_platform.Shutdown(); }
    engine::TextMeasurer& Measurer() { return m_platform.TextMeasurer(); }

    SdlPlatform m_platform;
};

TEST_F(SdlTextTest, LongerTextMeasuresWiderAndBiggerFontsBigger) {
    Vector2 shortText = Measurer().Measure(Plain("Level"), Size(32), 0.f);
    Vector2 longText = Measurer().Measure(Plain("Level complete"), Size(32), 0.f);
    Vector2 big = Measurer().Measure(Plain("Level"), Size(64), 0.f);
    Vector2 bold = Measurer().Measure(Plain("Level", true), Size(32), 0.f);
    EXPECT_GT(shortText.x, 0.f);
    EXPECT_GT(longText.x, shortText.x);
    // Both texts take one line in the same face and size, so the height must not depend on which
    // letters occur.
    EXPECT_FLOAT_EQ(longText.y, shortText.y);
    // Glyph widths do not scale exactly with the font size, hence the 15% slack: if the short text
    // is 80 px wide, the big one may be 148 to 172 px.
    EXPECT_NEAR(big.x, 2.f * shortText.x, 0.15f * shortText.x);
    EXPECT_GT(big.y, 1.8f * shortText.y);
    EXPECT_GT(bold.x, shortText.x) << "bold comes from the bold face, which is wider";
}

TEST_F(SdlTextTest, WrappingMakesItTallerAndNoWiderThanTheLimit) {
    const std::string text = "Pull the pins to free the rings and fill every transporter";
    Vector2 oneLine = Measurer().Measure(Plain(text), Size(30), 0.f);
    engine::TextLayout wrapped = Measurer().Layout(Plain(text), Size(30), 200.f);
    EXPECT_GT(wrapped.lines.size(), 2u);
    EXPECT_GT(wrapped.height, 2.f * oneLine.y);
    // One pixel of slack for the block's width; the shipped language test below allows none for
    // its lines.
    EXPECT_LE(wrapped.width, 200.f + 1.f);
    EXPECT_LT(wrapped.width, oneLine.x);

    TextFormat noWrap = Size(30);
    // Switching wrap off must win over the 200 px limit that is still passed in.
    noWrap.wrap = false;
    EXPECT_EQ(Measurer().Layout(Plain(text), noWrap, 200.f).lines.size(), 1u);
}

TEST_F(SdlTextTest, DevanagariAndCjkHaveRealSizes) {
    struct Sample {
        const char* text;
        const char* language;
        TextScript script;
    } samples[] = {
        {"नमस्ते दुनिया", "hi", TextScript::Devanagari},
        {"你好世界", "zh-Hans", TextScript::Cjk},
        {"繁體中文", "zh-Hant", TextScript::Cjk},
        {"こんにちは", "ja", TextScript::Cjk},
        {"안녕하세요", "ko", TextScript::Cjk},
    };
    for (const Sample& s : samples) {
        TextFormat f = Size(32);
        f.language = s.language;
        engine::TextLayout layout = Measurer().Layout(Plain(s.text), f, 0.f);
        // Fatal, because the next check indexes the first line.
        ASSERT_EQ(layout.lines.size(), 1u) << s.text;
        EXPECT_EQ(layout.lines[0].pieces.front().face.script, s.script) << s.text;
        // Each sample has at least four characters, so even its width must exceed one font size.
        // The height must too, as a line is taller than its nominal size.
        EXPECT_GT(layout.width, 32.f) << s.text;
        EXPECT_GT(layout.height, 32.f) << s.text;
    }
    // CJK wraps between characters even without spaces.
    TextFormat f = Size(32);
    // At about 32 px a character, three fit into 100 px, so the twelve characters need about four
    // lines. Asking for three leaves room for different advances.
    EXPECT_GE(Measurer().Layout(Plain("你好世界你好世界你好世界"), f, 100.f).lines.size(), 3u);
}

TEST_F(SdlTextTest, HindiIsShapedIntoConjuncts) {
    // With HarfBuzz told the script is "Deva", क + virama + ष fuse into the one conjunct glyph क्ष, far
    // narrower than the two consonants side by side. Shaped as anything else, the consonants stay
    // apart with a visible virama (about 54 against 56 px at this size).
    SdlFontLibrary& fonts = m_platform.Fonts();
    TextFace deva;
    deva.script = TextScript::Devanagari;
    float conjunct = fonts.MeasureWidth("क्ष", deva, 40);
    float sideBySide = fonts.MeasureWidth("क", deva, 40) + fonts.MeasureWidth("ष", deva, 40);
    EXPECT_GT(conjunct, 0.f);
    // The factor separates the two outcomes: with 56 px side by side the limit is 44.8 px, which
    // unfused consonants at 54 px would exceed.
    EXPECT_LT(conjunct, 0.8f * sideBySide);
}

TEST_F(SdlTextTest, CjkFacesAreTheRegionalFacesOfTheCollection) {
    SdlFontLibrary& fonts = m_platform.Fonts();
    struct Case {
        engine::CjkVariant variant;
        const char* family;
    } cases[] = {
        {engine::CjkVariant::SimplifiedChinese, "Noto Sans CJK SC"},
        {engine::CjkVariant::TraditionalChinese, "Noto Sans CJK TC"},
        {engine::CjkVariant::Japanese, "Noto Sans CJK JP"},
        {engine::CjkVariant::Korean, "Noto Sans CJK KR"},
    };
    // A set drops duplicates, so its size at the end counts distinct faces; two variants that
    // resolve to the same index would leave fewer than four.
    std::set<int> indexes;
    for (const Case& c : cases) {
        TextFace face;
        face.script = TextScript::Cjk;
        face.cjk = c.variant;
        const SdlFontLibrary::FaceFile* file = fonts.Resolve(face);
        ASSERT_NE(file, nullptr) << c.family;
        EXPECT_EQ(file->family, c.family);
        indexes.insert(file->index);
    }
    EXPECT_EQ(indexes.size(), 4u) << "each region is its own face of the collection";
}

TEST_F(SdlTextTest, ItalicCjkIsSlantedBySdlTtfBecauseTheFamilyHasNoItalic) {
    SdlFontLibrary& fonts = m_platform.Fonts();
    TextFace face;
    face.script = TextScript::Cjk;
    face.italic = true;
    // Font takes a size and Resolve does not: the first shows that the face opens at 30 px, the
    // second tells how its slant is made.
    ASSERT_NE(fonts.Font(face, 30), nullptr);
    EXPECT_TRUE(fonts.Resolve(face)->syntheticItalic);
    TextFace latinItalic;
    latinItalic.italic = true;
    ASSERT_NE(fonts.Font(latinItalic, 30), nullptr);
    EXPECT_FALSE(fonts.Resolve(latinItalic)->syntheticItalic) << "Noto Sans has a real italic";
}

// The values of a language table ("mID,#Key,mValue", values quoted where they hold commas or quotes).
std::vector<std::string> TableTexts(const std::string& file) {
    // A file that cannot be opened gives an empty list, not an error, so callers must check the
    // number of values.
    std::ifstream in(std::string(KNOTWELL_SOURCE_ROOT) + "/data/tables/" + file);
    std::stringstream all;
    all << in.rdbuf();
    const std::string csv = all.str();
    std::vector<std::string> values;
    // There is always at least one field, which keeps fields.back() valid from the first character
    // on and after each row.
    std::vector<std::string> fields(1);
    bool quoted = false;
    auto endRow = [&] {
        // Only rows whose first field starts with a digit count. That drops the heading row, which
        // starts with "mID", and blank lines.
        if (fields.size() >= 3 && !fields[0].empty() && std::isdigit(static_cast<unsigned char>(fields[0][0])))
            values.push_back(fields[2]);
        fields.assign(1, std::string());
    };
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the extra ++i skips its twin. The
            // field "say ""hi"", now" becomes: say "hi", now. Commas and line breaks inside quotes
            // are kept as text.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') fields.back() += csv[++i];
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            endRow();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    // Stores a last row that has no line break after it. If the file does end in one, this sees a
    // single empty field and adds nothing.
    endRow();
    return values;
}

// Long German, Russian and Japanese texts of the shipped tables, wrapped at widths from a narrow bubble
// to a dialog's: no line comes out wider than its width with the real fonts (word by word in whole
// pixels, lines of these came out up to a sixteenth wider).
TEST_F(SdlTextTest, WrappedLinesOfTheShippedLanguagesStayWithinTheirWidth) {
    struct Table {
        const char* file;
        const char* language;
    };
    int wrapped = 0;
    for (const Table& table : {Table{"KEY_DE.csv", "de"}, Table{"KEY_RU.csv", "ru"}, Table{"KEY_JP.csv", "ja"}}) {
        const std::vector<std::string> texts = TableTexts(table.file);
        // Without this a missing or misread table would pass, as the loop below would have nothing
        // to check.
        ASSERT_GT(texts.size(), 50u) << table.file;
        for (const std::string& text : texts) {
            // The length is taken after decoding, because Russian and Japanese letters take
            // several bytes each in UTF-8 and a byte count would let much shorter texts through.
            if (engine::TextScripts::Decode(text).size() < 24) continue;
            for (int px : {28, 40}) {
                for (float width : {220.f, 330.f, 470.f}) {
                    TextFormat format = Size(px);
                    format.language = table.language;
                    const engine::TextLayout layout = Measurer().Layout(Plain(text), format, width);
                    // Counts wrapped layouts, not lines: one text adds up to six, from two font
                    // sizes times three widths.
                    if (layout.lines.size() > 1) ++wrapped;
                    for (const engine::TextLine& line : layout.lines)
                        EXPECT_LE(line.width, width) << table.language << " at " << px << " px in " << width << ": \""
                                                     << text << "\"";
                }
            }
        }
    }
    EXPECT_GT(wrapped, 100) << "too few texts wrap to say anything about lines";
}

}  // namespace
}  // namespace platform
