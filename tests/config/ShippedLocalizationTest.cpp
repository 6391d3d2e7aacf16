// The language tables as they ship: every language the game offers has every text the game uses, with
// the same placeholders as English.
#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/TextCase.h"
#include "config/enLanguage.h"
#include "tests/config/TempResources.h"
#include "tools/tables/CsvReader.h"

#include <clocale>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, including line ends. A file that cannot be
// opened gives an empty string, so callers have to notice missing content themselves.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A parse error is recorded as a test failure but does not stop the caller. The header line stays
// in as record 0, which is why the loops over the rows start at 1.
std::vector<CsvRecord> ReadCsv(const fs::path& path) {
    std::vector<CsvRecord> records;
    CsvError error;
    EXPECT_TRUE(CsvReader::Parse(ReadFile(path), records, error)) << path << ":" << error.line << ": " << error.message;
    return records;
}

// The placeholders of a text: "{0}", "{1}", ...
std::multiset<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{[0-9]+\})");
    // A multiset, because the number of uses matters while their order does not: a translation may
    // swap {0} and {1}, but using {0} twice where English has it once is a difference.
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// The set iterates in sorted order, so "{1} of {0}" and "{0}: {1}" both give "{0}{1}" and compare
// equal. "none" keeps the failure message readable when a text has no placeholders.
std::string Joined(const std::multiset<std::string>& set) {
    std::string out;
    for (const std::string& s : set) out += s;
    return out.empty() ? "none" : out;
}

// Language tables are named with the same KEY_ prefix as text ids, so the source scan would pick
// them up and report them as unknown texts. The transparent std::less<> lets a string_view be
// looked up without building a string.
bool IsLanguageName(std::string_view name) {
    static const std::set<std::string, std::less<>> names = {"KEY_EN", "KEY_CN", "KEY_ZH_TW", "KEY_FR",
                                                             "KEY_DE", "KEY_JP", "KEY_KR", "KEY_PT",
                                                             "KEY_SP", "KEY_RU", "KEY_ID", "KEY_HI"};
    return names.contains(name);
}

class ShippedLocalization : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tables are loaded a single time and the tests only
    // read from them. Echoing is off just during the load, to keep its log lines out of the test
    // output.
    static void SetUpTestSuite() {
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        s_res = new GameRes;
        s_loc = new LocManager;
        s_loc->Initlize(*s_res);
        DebugLog::SetEchoToStderr(true);
    }
    static void TearDownTestSuite() {
        delete s_loc;
        delete s_res;
        engine::Resources::SetRoot("resources");
    }

    // Hands out a reference, and callers depend on it: they compare Texts(x).find(id) with
    // Texts(x).end(), which is valid only if both calls reach the same map. A language without
    // texts gets the one static empty map, so that comparison works there too.
    static const std::map<int, LanguageItem>& Texts(int language) {
        static const std::map<int, LanguageItem> none;
        auto it = s_loc->mLangDic.find(language);
        return it == s_loc->mLangDic.end() ? none : it->second;
    }

    // Every text id name the game refers to: qualified names in the code, quoted names in templates and
    // scenes, and the names the designer tables use.
    static std::map<std::string, std::string> NamesInUse() {
        std::map<std::string, std::string> names;  // name -> first place seen
        const fs::path root = KNOTWELL_SOURCE_ROOT;
        // In code only names qualified with enLanguage:: count, and group 1 holds the name without
        // the qualifier. The pattern accepts KET_ as well as KEY_.
        static const std::regex inCode(R"(enLanguage::(KE[YT]_[A-Za-z0-9_]+))");
        // The raw string has its own delimiter x because the pattern itself contains a closing
        // parenthesis followed by a quote, which would otherwise end the literal early.
        static const std::regex inJson(R"x("(KE[YT]_[A-Za-z0-9_]+)")x");
        const auto scan = [&](const fs::path& file, const std::regex& pattern) {
            const std::string text = ReadFile(file);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
                const std::string name = (*it)[1].str();
                // emplace leaves an existing entry alone, so the first file that mentions a name
                // is the one shown in failures.
                if (!IsLanguageName(name)) names.emplace(name, fs::relative(file, root).string());
            }
        };
        for (const char* folder : {"app", "shell", "persistence", "config", "ui", "puzzle", "meta", "teams", "services"}) {
            // recursive_directory_iterator throws on a folder that does not exist, so an absent
            // one is skipped. Code in a folder that is not listed above is not scanned, so a new
            // source folder has to be added there.
            if (!fs::exists(root / folder)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
                const auto ext = entry.path().extension();
                if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) scan(entry.path(), inCode);
            }
        }
        for (const auto& entry : fs::recursive_directory_iterator(KNOTWELL_RESOURCES_DIR)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") scan(entry.path(), inJson);
        }
        const auto ids = ReadCsv(KNOTWELL_TEXT_IDS_CSV);
        for (size_t i = 1; i < ids.size(); ++i) {
            if (!ids[i].IsBlank()) names.emplace(ids[i].fields[0].text, "data/tables/names/TextIds.csv");
        }
        return names;
    }

    static GameRes* s_res;
    static LocManager* s_loc;
};
GameRes* ShippedLocalization::s_res = nullptr;
LocManager* ShippedLocalization::s_loc = nullptr;

// Both the ids and their order are fixed here: the offered list has to run from 1 to 12. The set
// of own names collapses duplicates, so two equal names make it smaller than the list.
TEST_F(ShippedLocalization, TwelveLanguagesEachWithItsOwnNameAndTable) {
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "KEY_EN"}, {2, "KEY_CN"}, {3, "KEY_ZH_TW"}, {4, "KEY_FR"}, {5, "KEY_DE"},  {6, "KEY_JP"},
        {7, "KEY_KR"}, {8, "KEY_PT"}, {9, "KEY_SP"},    {10, "KEY_RU"}, {11, "KEY_ID"}, {12, "KEY_HI"}};
    const auto offered = s_loc->GetAllLanguageList();
    ASSERT_EQ(offered.size(), expected.size());
    std::set<std::string> ownNames;
    for (size_t i = 0; i < offered.size(); ++i) {
        EXPECT_EQ(offered[i].mID, expected[i].first);
        EXPECT_EQ(offered[i].mLanguage, expected[i].second);
        EXPECT_FALSE(offered[i].mLanguageDes.empty()) << offered[i].mLanguage;
        ownNames.insert(offered[i].mLanguageDes);
        EXPECT_FALSE(Texts(offered[i].mID).empty()) << offered[i].mLanguage << " has no texts";
    }
    EXPECT_EQ(ownNames.size(), offered.size()) << "two languages share a name";
}

TEST_F(ShippedLocalization, EveryTextInUseExistsInEveryLanguage) {
    const auto names = NamesInUse();
    // The scanner must see the code's own uses, or it proves nothing.
    ASSERT_TRUE(names.contains("KEY_YES")) << "the code scan found nothing";
    ASSERT_TRUE(names.contains("KEY_PROP_CELL_NAME")) << "the names file was not read";
    for (const auto& [name, where] : names) {
        const auto id = TextIdByName(name);
        if (!id) {
            // Reported with the place of use and then skipped, so one bad name does not hide the
            // others. Continuing is also needed because id is empty and is dereferenced below.
            ADD_FAILURE() << where << " names " << name << ", which is no text id";
            continue;
        }
        for (const LocalizationItem& language : s_loc->GetAllLanguageList()) {
            auto row = Texts(language.mID).find(static_cast<int>(*id));
            // A row whose text is empty counts as missing, just like no row.
            if (row == Texts(language.mID).end() || row->second.mValue.empty())
                ADD_FAILURE() << language.mLanguage << " has no text for " << name << " (used in " << where << ")";
        }
    }
}

// Compares in both directions. A name without a row is a text the language lacks, and a row whose
// id has no name is a leftover that code cannot refer to by name. With 16 named and the rows 16
// and 17 present, only 17 is reported.
TEST_F(ShippedLocalization, EveryNamedTextAndNothingElse) {
    std::set<int> named;
    for (const TextIdName& entry : AllTextIdNames()) named.insert(entry.value);
    for (const LocalizationItem& language : s_loc->GetAllLanguageList()) {
        std::set<int> ids;
        for (const auto& [id, row] : Texts(language.mID)) ids.insert(id);
        for (int id : named) EXPECT_TRUE(ids.contains(id)) << language.mLanguage << " lacks " << NameOfTextId(id);
        for (int id : ids) EXPECT_TRUE(named.contains(id)) << language.mLanguage << " has text " << id << " without a name";
    }
}

// English sets the standard and is compared with itself as well, which always passes. Ids that
// only another language has are not visited here; the two-way comparison above finds those.
TEST_F(ShippedLocalization, PlaceholdersMatchEnglish) {
    for (const auto& [id, english] : Texts(1)) {
        const auto wanted = Placeholders(english.mValue);
        for (const LocalizationItem& language : s_loc->GetAllLanguageList()) {
            auto row = Texts(language.mID).find(id);
            if (row == Texts(language.mID).end()) continue;  // reported by the completeness tests
            EXPECT_EQ(Joined(Placeholders(row->second.mValue)), Joined(wanted))
                << language.mLanguage << " " << NameOfTextId(id) << ": " << row->second.mValue;
        }
    }
}

// Each row's #Key names the id of its mID, so a text pasted one line off is caught.
TEST_F(ShippedLocalization, RowsSitUnderTheirNamedIds) {
    // Reads the CSV sources instead of the loaded tables, since the check needs the #Key column
    // and the line numbers for its messages.
    const fs::path folder = fs::path(KNOTWELL_SOURCE_ROOT) / "data/tables";
    for (const LocalizationItem& language : s_loc->GetAllLanguageList()) {
        const auto records = ReadCsv(folder / (language.mLanguage + ".csv"));
        ASSERT_FALSE(records.empty()) << language.mLanguage;
        // The columns are found by their header text, so their order may differ between languages.
        // -1 marks a column that was not found, and both are checked before they are used as an
        // index.
        int idColumn = -1, keyColumn = -1;
        for (size_t c = 0; c < records[0].fields.size(); ++c) {
            if (records[0].fields[c].text == "mID") idColumn = static_cast<int>(c);
            if (records[0].fields[c].text == "#Key") keyColumn = static_cast<int>(c);
        }
        ASSERT_GE(idColumn, 0) << language.mLanguage;
        ASSERT_GE(keyColumn, 0) << language.mLanguage << " has no #Key column";
        for (size_t r = 1; r < records.size(); ++r) {
            const auto& fields = records[r].fields;
            if (records[r].IsBlank()) continue;
            // at() throws on a row with too few columns, which ends the test as a failure instead
            // of reading past the row.
            const std::string& key = fields.at(static_cast<size_t>(keyColumn)).text;
            const auto id = TextIdByName(key);
            ASSERT_TRUE(id.has_value()) << language.mLanguage << ".csv:" << records[r].line << ": " << key;
            // Compared as text, so the cell must be written exactly like the number: "016" would
            // not match 16.
            EXPECT_EQ(fields.at(static_cast<size_t>(idColumn)).text, std::to_string(static_cast<int>(*id)))
                << language.mLanguage << ".csv:" << records[r].line << ": " << key;
        }
    }
}

// Every letter our texts use has its capital in the upper-case table, so an all-caps label never shows
// a stray small letter. The C library's Unicode table judges.
TEST_F(ShippedLocalization, UpperCaseLeavesNoSmallLetters) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
    for (const LocalizationItem& language : s_loc->GetAllLanguageList()) {
        for (const auto& [id, row] : Texts(language.mID)) {
            // A backslash and an n is a line break in the table's spelling, not a letter.
            const std::string upper = std::regex_replace(TextCase::ToUpper(row.mValue), std::regex(R"(\\n)"), " ");
            // A fresh conversion state for each text, so that an incomplete character in one
            // cannot affect the decoding of the next.
            std::mbstate_t state{};
            const char* p = upper.c_str();
            wchar_t wc;
            size_t n;
            // mbrtowc returns how many bytes the next character took. The loop ends on a null
            // character, on invalid bytes, or when no complete character is left, which is also
            // the normal end of a text. A character is reported only if it is lower case and also
            // has a different capital, so letters without one pass.
            while ((n = std::mbrtowc(&wc, p, std::strlen(p), &state)) != 0 && n != static_cast<size_t>(-1) &&
                   n != static_cast<size_t>(-2)) {
                // ß has no single capital; it becomes SS and is never left behind.
                if (std::iswlower(static_cast<wint_t>(wc)) && std::towupper(static_cast<wint_t>(wc)) != static_cast<wint_t>(wc)) {
                    ADD_FAILURE() << language.mLanguage << " " << NameOfTextId(id) << " keeps a small letter: " << upper;
                    // One report per text is enough, since the message already shows all of it.
                    break;
                }
                // Moves on by whole characters: one byte for "A", two for "É".
                p += n;
            }
        }
    }
    // The locale is a setting of the whole process, so it goes back to "C", the one a C program
    // starts with, before other tests run.
    std::setlocale(LC_CTYPE, "C");
}

// The designers' file holds a name in column 0 and its number in column 1, and enLanguage holds
// the same pairs in code. This catches a number changed on only one side, which would make a table
// refer to a different text than the code does.
TEST_F(ShippedLocalization, DesignerTextNamesAgreeWithTheCode) {
    const auto ids = ReadCsv(KNOTWELL_TEXT_IDS_CSV);
    for (size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].IsBlank()) continue;
        const std::string& name = ids[i].fields.at(0).text;
        const auto id = TextIdByName(name);
        // Must stop the test here, because the next line dereferences id.
        ASSERT_TRUE(id.has_value()) << name << " is not in enLanguage";
        EXPECT_EQ(ids[i].fields.at(1).text, std::to_string(static_cast<int>(*id))) << name;
    }
}

} // namespace
