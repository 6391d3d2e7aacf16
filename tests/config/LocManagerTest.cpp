// Language choice, text lookup with its fallbacks, upper-casing and the change event, on small tables.
#include "config/LanguageFieldTraits.h"
#include "tests/config/LocTestSupport.h"

#include <algorithm>
#include <optional>

namespace {

using loctest::LocFixture;

// English and German with texts; Japanese offered without a table; French with a table but not offered.
class LocManagerTest : public LocFixture {
protected:
    // The base SetUp has to come first, because the tables are written into the folder it
    // prepares. Nothing is loaded yet, so a test can still replace or delete a table before it
    // calls Load.
    void SetUp() override {
        LocFixture::SetUp();
        WriteLanguages({{1, "KEY_EN", "English"},
                        {4, "KEY_FR", "Français", 0},
                        {5, "KEY_DE", "Deutsch"},
                        {6, "KEY_JP", "日本語"},
                        {12, "KEY_HI", "हिन्दी"}});
        WriteTexts("KEY_EN", {{16, "OK"}, {552, "Level"}, {100, "Only in English"}});
        WriteTexts("KEY_DE", {{16, "Straße"}, {552, "Level {0}"}});
        WriteTexts("KEY_FR", {{16, "D'accord"}});
        WriteTexts("KEY_HI", {{16, "ठीक है"}});
    }
    void Load() { m_loc.Initlize(m_res); }
};

// The offered list leaves out French, whose last column is 0, but GetLocalizationItem(4) still
// finds it. Switching a language off therefore hides it from the choice without forgetting its
// row, while an id in no row, such as 7, gives nothing.
TEST_F(LocManagerTest, LoadsOfferedLanguagesOnly) {
    Load();
    std::vector<int> offered;
    for (const LocalizationItem& item : m_loc.GetAllLanguageList()) offered.push_back(item.mID);
    EXPECT_EQ(offered, (std::vector<int>{1, 5, 6, 12}));
    // French has a table but is switched off, Japanese is offered but its table is missing.
    std::vector<int> withTexts;
    for (const auto& [id, texts] : m_loc.mLangDic) withTexts.push_back(id);
    EXPECT_EQ(withTexts, (std::vector<int>{1, 5, 12}));
    EXPECT_EQ(m_loc.mLangDic.at(5).at(16).mValue, "Straße");
    EXPECT_EQ(m_loc.mLangDic.at(1).at(100).mValue, "Only in English");
    // The whole log is searched because Hindi loads after Japanese and its line comes later than
    // the error.
    const auto log = DebugLog::Logs("GameRes");
    EXPECT_NE(std::find(log.begin(), log.end(), "[GameRes] error: KEY_JP not exist !!!"), log.end());

    ASSERT_TRUE(m_loc.GetLocalizationItem(4).has_value());
    EXPECT_EQ(m_loc.GetLocalizationItem(4)->mLanguageDes, "Français");
    EXPECT_FALSE(m_loc.GetLocalizationItem(7).has_value());
}

// One lookup: the stored choice and the device locales go in, and the text for the id comes out.
// An empty optional as the expected text means that GetRawText must report it missing.
struct LookupCase {
    const char* what;
    int stored;                        // "LanguageType"
    std::vector<std::string> device;   // preferred locales
    int id;
    std::optional<std::string> text;
};

// The language is settled first, then the id is looked up in that one table. Stored 5 with id 100
// therefore finds nothing although English has the text, while stored 6 has no table at all, falls
// back to English and reads "OK" for id 16. A choice of 0 or below asks the device instead, so
// "de-AT" leads to German.
TEST_F(LocManagerTest, RawTextFallsBackByLanguageNotById) {
    const LookupCase cases[] = {
        {"chosen language", 5, {"en-US"}, 16, "Straße"},
        {"id missing in the chosen language stays missing", 5, {}, 100, std::nullopt},
        {"id missing everywhere", 5, {}, 999, std::nullopt},
        {"offered language without a table reads English", 6, {}, 16, "OK"},
        {"switched-off language reads English", 4, {}, 16, "OK"},
        {"unknown stored language reads English", 99, {}, 16, "OK"},
        {"no choice: device German", 0, {"de-AT", "en-US"}, 16, "Straße"},
        {"no choice: device Italian is English", 0, {"it-IT"}, 16, "OK"},
        {"no choice: device Japanese, no Japanese table", 0, {"ja-JP"}, 16, "OK"},
        {"no choice: no device languages", 0, {}, 16, "OK"},
        {"a negative choice counts as none", -3, {"de"}, 16, "Straße"},
        {"Hindi is offered but never picked from the device", 0, {"hi-IN"}, 16, "OK"},
        {"Hindi when chosen", 12, {}, 16, "ठीक है"},
    };
    // One load serves all cases. Only the preference and the locale source change between lookups,
    // so GetRawText has to consult both on each call instead of remembering a language from load
    // time.
    Load();
    for (const LookupCase& c : cases) {
        StoreLanguage(c.stored);
        SetDevice(c.device);
        EXPECT_EQ(m_loc.GetRawText(c.id), c.text) << c.what;
    }
}

TEST_F(LocManagerTest, NoEnglishTableMeansNoText) {
    // The new list has no English row. The KEY_EN table is still in the folder, but only listed
    // languages are loaded, so the fallback has nothing to read. German has its own texts and is
    // not affected.
    WriteLanguages({{5, "KEY_DE", "Deutsch"}, {6, "KEY_JP", "日本語"}});
    Load();
    StoreLanguage(6);
    EXPECT_EQ(m_loc.GetRawText(16), std::nullopt);
    // Asking for capitals does not turn a missing text into an empty one.
    EXPECT_EQ(m_loc.GetText(16, true), std::nullopt);
    StoreLanguage(5);
    EXPECT_EQ(m_loc.GetRawText(16), "Straße");
}

TEST_F(LocManagerTest, MissingLanguageListLeavesEverythingEmpty) {
    std::filesystem::remove(m_root / "CsvBin/Localization.bytes");
    Load();
    EXPECT_TRUE(m_loc.GetAllLanguageList().empty());
    EXPECT_TRUE(m_loc.mLangDic.empty());
    EXPECT_EQ(m_loc.GetRawText(16), std::nullopt);
    // With no list to look the language up in, the table name still falls back to the English one,
    // so callers get a usable name.
    EXPECT_EQ(m_loc.GetCurLangStr(), "KEY_EN");
    EXPECT_NE(LastLog("GameRes").find("Localization not exist"), std::string::npos);
}

// A table that does not decode counts as a missing one, and nothing is thrown at the boot.
TEST_F(LocManagerTest, ALanguageListThatDoesNotDecodeIsMissing) {
    // Replaces the good list from SetUp. The per-language tables stay intact, yet none of them
    // loads, since the list is what names them.
    WriteFile("CsvBin/Localization.bytes", "\xff\xff\xff\xff");
    EXPECT_NO_THROW(Load());
    EXPECT_TRUE(m_loc.GetAllLanguageList().empty());
    EXPECT_TRUE(m_loc.mLangDic.empty());
    EXPECT_EQ(m_loc.GetCurLangStr(), "KEY_EN");
    EXPECT_NE(LastLog("GameRes").find("LoadData Localization: not a Localization table"), std::string::npos)
        << LastLog("GameRes");
}

TEST_F(LocManagerTest, ALanguageTableThatDoesNotDecodeFallsBackToEnglish) {
    WriteFile("CsvBin/KEY_DE.bytes", "\xff\xff\xff\xff");
    EXPECT_NO_THROW(Load());
    // The failed table leaves no entry at all for 5, so German is in the same position as
    // Japanese, whose table does not exist, and the stored choice of 5 below reads English.
    EXPECT_FALSE(m_loc.mLangDic.contains(5));
    EXPECT_EQ(m_loc.mLangDic.at(12).at(16).mValue, "ठीक है") << "the languages after it still load";
    StoreLanguage(5);
    EXPECT_EQ(m_loc.GetRawText(16), "OK");
    // Hindi loads after German, so LastLog would no longer show the error. Counting over the whole
    // log also proves that it was written once.
    const auto log = DebugLog::Logs("GameRes");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.starts_with("[GameRes] error: LoadData KEY_DE: not a Language table"); }),
              1);
}

// Upper-casing may lengthen a text: the six letters of "Straße" become the seven of "STRASSE".
// Devanagari has no capitals, so the Hindi text comes back as it went in.
TEST_F(LocManagerTest, UpperCaseOnRequestOrAlways) {
    Load();
    StoreLanguage(5);
    EXPECT_EQ(m_loc.GetText(16), "Straße");
    EXPECT_EQ(m_loc.GetText(16, true), "STRASSE");
    // KEY_OK has the value 16, so the enum overload must reach the same row as the plain number.
    EXPECT_EQ(m_loc.GetText(enLanguage::KEY_OK, true), "STRASSE");
    // Placeholders come through upper-casing untouched.
    EXPECT_EQ(m_loc.GetText(552, true), "LEVEL {0}");
    StoreLanguage(12);
    EXPECT_EQ(m_loc.GetText(16, true), "ठीक है");

    StoreLanguage(5);
    // A static switch that affects each LocManager. It forces capitals on GetText even without the
    // argument, but GetRawText ignores it. The fixture's TearDown turns it off again.
    LocManager::AlwaysUpper = true;
    EXPECT_EQ(m_loc.GetText(16), "STRASSE");
    EXPECT_EQ(m_loc.GetRawText(16), "Straße");
}

TEST_F(LocManagerTest, StaticShorthandsUseTheInstance) {
    // T and t read the shared instance, not m_loc, so that instance has to be loaded from the
    // test's tables first.
    LocManager::Instance().Initlize(m_res);
    StoreLanguage(5);
    LocManager::AlwaysUpper = true;
    EXPECT_EQ(LocManager::T(16), "STRASSE");
    EXPECT_EQ(LocManager::t(16), "Straße");  // as written even with AlwaysUpper
    EXPECT_EQ(LocManager::t(enLanguage::KEY_OK), "Straße");
    EXPECT_EQ(LocManager::T(100), "");        // missing: the empty text
    // The shared instance outlives this fixture, so its maps are emptied to keep these texts out
    // of later tests.
    LocManager::Instance().mLocDic.clear();
    LocManager::Instance().mLangDic.clear();
}

TEST_F(LocManagerTest, ChoiceIsStoredAndOnlyAnnouncedOnRequest) {
    int raised = 0;
    // Registered before Load, so that the announcement made by loading is counted too. The handler
    // refers to a local variable, and the list it joins is static, so it has to be removed before
    // the test returns.
    const int handle = LocManager::onLangChanged.Add([&] { ++raised; });
    Load();
    EXPECT_EQ(raised, 1) << "loading announces the texts";

    SetDevice({"de-DE"});
    // Nothing is stored yet, so the answer comes from the device. Once SetLanguage has stored 1,
    // the stored value wins although the device is still German.
    EXPECT_EQ(m_loc.GetLanguage(), 5);
    m_loc.SetLanguage(1);
    EXPECT_EQ(PrefStore::Instance().GetInt(LocalSettings::KEY_LANGUAGE_TYPE), 1);
    EXPECT_EQ(m_loc.GetLanguage(), 1);
    EXPECT_EQ(raised, 1) << "storing a choice does not announce it";

    // This call is what tells listeners about a change. Code that only calls SetLanguage leaves
    // them showing the old texts.
    m_loc.LanguageConfigChange(5, 1);
    EXPECT_EQ(raised, 2);
    LocManager::onLangChanged.Remove(handle);
}

// The name comes from the language list and not from the loaded texts, so the two can differ:
// stored 6 names KEY_JP here while GetRawText reads English for it. Negative values differ as
// well: -1 gives KEY_EN even on a German device, where the text lookup would follow the device.
TEST_F(LocManagerTest, CurrentTableName) {
    struct Case {
        int stored;
        std::vector<std::string> device;
        const char* name;
    };
    const Case cases[] = {
        {5, {}, "KEY_DE"},
        {0, {"de-CH"}, "KEY_DE"},
        {0, {"it"}, "KEY_EN"},
        {6, {}, "KEY_JP"},    // a listed language, table or not
        {4, {}, "KEY_FR"},    // listed even though not offered
        {99, {}, "KEY_EN"},
        {-1, {"de"}, "KEY_EN"},  // only a stored 0 follows the device here
    };
    Load();
    for (const Case& c : cases) {
        StoreLanguage(c.stored);
        SetDevice(c.device);
        EXPECT_EQ(m_loc.GetCurLangStr(), c.name) << "stored " << c.stored;
    }
}

// Needs no tables, since the mapping depends on the locale strings alone. Case, "_" in place of
// "-", and suffixes such as ".UTF-8" or "@euro" must not matter. For Chinese the script is looked
// at before the region: "zh-Hant-CN" gives 3 although CN alone would give 2. What is not
// recognised ends at 1.
TEST(LocManagerLanguageAB, DeviceLocalesToLanguage) {
    struct Case {
        std::vector<std::string> locales;
        int language;
    };
    const Case cases[] = {
        {{}, 1},
        {{""}, 1},
        {{"en"}, 1},
        {{"en-GB"}, 1},
        {{"it-IT", "ja-JP"}, 1},  // the first preference decides
        {{"ja-JP", "en-US"}, 6},
        {{"zh"}, 2},
        {{"zh-CN"}, 2},
        {{"zh-Hans"}, 2},
        {{"zh-Hans-HK"}, 2},      // the script wins over the region
        {{"zh-SG"}, 2},
        {{"zh-TW"}, 3},
        {{"zh-HK"}, 3},
        {{"zh-MO"}, 3},
        {{"zh-Hant"}, 3},
        {{"zh-Hant-CN"}, 3},
        {{"zh_TW.UTF-8"}, 3},
        {{"fr-CA"}, 4},
        {{"FR"}, 4},
        {{"de-AT"}, 5},
        {{"de_DE@euro"}, 5},
        {{"ko-KR"}, 7},
        {{"pt-BR"}, 8},
        {{"pt-PT"}, 8},
        {{"es-419"}, 9},
        {{"ru-RU"}, 10},
        {{"id-ID"}, 11},
        {{"in-ID"}, 11},
        {{"hi-IN"}, 1},
        {{"tr-TR"}, 1},
        {{"-"}, 1},
        {{"frisian"}, 1},  // a prefix of a known code is not that code
    };
    for (const Case& c : cases) {
        std::string shown;
        // The brackets keep an empty locale visible in a failure message: one empty string prints
        // as [], an empty list prints nothing.
        for (const std::string& l : c.locales) shown += "[" + l + "]";
        EXPECT_EQ(LocManager::GetLanguageAB(c.locales), c.language) << shown;
    }
}

// The tag a label is drawn with must name the same language the device locale would pick (Hindi has a
// table but is never picked from the device, see above).
TEST(LocManagerTags, EveryLanguageTagLeadsBackToItsLanguage) {
    for (int id = 1; id <= 11; ++id) {
        EXPECT_EQ(LocManager::GetLanguageAB(LocManager::LanguageTag(id)), id) << LocManager::LanguageTag(id);
    }
    // Hindi has its own tag, but "hi" maps back to 1, which is why the loop above stops at 11. Ids
    // outside the known range are tagged as English.
    EXPECT_EQ(LocManager::LanguageTag(12), "hi");
    EXPECT_EQ(LocManager::LanguageTag(0), "en");
    EXPECT_EQ(LocManager::LanguageTag(99), "en");
}

// The number in braces is the position of the argument, counted from zero, so a translation may
// reorder or repeat them. In "{1} × {0}" with 5 and "Golden Knot", {1} takes the name and {0} the
// 5. Arguments may be of mixed types.
TEST(LocManagerFormat, PlaceholdersTakeArgumentsInOrder) {
    EXPECT_EQ(LocManager::Format("Day {0}", 3), "Day 3");
    EXPECT_EQ(LocManager::Format("{1} × {0}", 5, "Golden Knot"), "Golden Knot × 5");
    EXPECT_EQ(LocManager::Format("{0}-{1} and {0}", std::string("4"), 16), "4-16 and 4");
    // Placeholders without an argument, and braces that are no placeholder, stay as written.
    EXPECT_EQ(LocManager::Format("{0} of {1}", 2), "2 of {1}");
    EXPECT_EQ(LocManager::Format("{} {x} {0", 1), "{} {x} {0");
    EXPECT_EQ(LocManager::Format("no placeholders"), "no placeholders");
}

TEST(LocManagerTemplateField, TextIdsByNameOrNumber) {
    using Traits = engine::FieldTraits<enLanguage>;
    engine::ReferenceScope scope;
    std::string error;
    // Begins with a value that neither read produces, so each successful read shows as a change.
    enLanguage id = enLanguage::KEY_YES;
    EXPECT_TRUE(Traits::Read(engine::Json("KEY_TAP_TO_OPEN"), id, scope, error));
    EXPECT_EQ(id, enLanguage::KEY_TAP_TO_OPEN);
    EXPECT_TRUE(Traits::Read(engine::Json(16), id, scope, error));
    EXPECT_EQ(id, enLanguage::KEY_OK);

    // Put back to a known value, because the reads above left KEY_OK and a failed read has to be
    // seen not to touch it.
    id = enLanguage::KEY_YES;
    EXPECT_FALSE(Traits::Read(engine::Json("KEY_NO_SUCH_TEXT"), id, scope, error));
    EXPECT_NE(error.find("KEY_NO_SUCH_TEXT"), std::string::npos);
    // A JSON boolean is neither a name nor a number and must not slip through as 1.
    EXPECT_FALSE(Traits::Read(engine::Json(true), id, scope, error));
    EXPECT_EQ(id, enLanguage::KEY_YES) << "a bad value leaves the field alone";

    EXPECT_EQ(Traits::Write(enLanguage::KEY_LEVEL, scope), engine::Json("KEY_LEVEL"));
    // 4200 has no name in enLanguage, so the number itself is written and the value is not lost.
    EXPECT_EQ(Traits::Write(static_cast<enLanguage>(4200), scope), engine::Json(4200));
}

} // namespace
