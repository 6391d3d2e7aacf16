/*
 * Turns text ids into strings in the player's language and decides which language that is.
 * Initlize copies the language list and the text tables out of GameRes into mLocDic and mLangDic;
 * text lookups read those copies, so they find nothing before it has run. The current language is
 * not cached: each text lookup reads the stored preference and, when that is not above 0, asks the
 * locale source. Changing the language therefore takes two calls, SetLanguage to store the id and
 * LanguageConfigChange to tell the listeners.
 */
#include "config/LocManager.h"

#include "config/GameRes.h"
#include "config/TextCase.h"
#include "formats/proto/ConfigTables.pb.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"

#include <cctype>

namespace tables = knotwell::tables;

namespace {

// A function-local static is built on first use, so a source can be set at any point of start-up.
// It begins as an empty function, which DeviceLocales tests before calling.
LocManager::LocaleSource& LocaleSourceSlot() {
    static LocManager::LocaleSource source;
    return source;
}

std::string Lowered(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values, and a plain char above 0x7F may be negative,
    // hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

LocManager& LocManager::Instance() {
    static LocManager instance;
    return instance;
}

void LocManager::Initlize() { Initlize(GameRes::Instance()); }

void LocManager::Initlize(GameRes& res) {
    res.LoadData<tables::Localization, LocalizationItem>("Localization", "mID", false, false);
    // The list has to be in place before the loop below, because GetAllLanguageList filters
    // mLocDic.
    mLocDic = res.GetData<LocalizationItem>().value_or(std::map<int, LocalizationItem>{});

    // Emptied first, so a language that is no longer offered, or whose table fails this time,
    // keeps no texts from an earlier load.
    mLangDic.clear();
    for (const LocalizationItem& language : GetAllLanguageList()) {
        // Every language table has the same row class, so each load replaces the previous rows: copy
        // them out before the next one.
        if (!res.LoadData<tables::Language, LanguageItem>(language.mLanguage, "mID", false, false)) continue;
        mLangDic[language.mID] = res.GetData<LanguageItem>().value_or(std::map<int, LanguageItem>{});
    }
    DebugLog::Log("languages offered: " + std::to_string(GetAllLanguageList().size()) + ", with texts: " +
                      std::to_string(mLangDic.size()),
                  LogModule);
    // Raised last, so a listener that refreshes its text at once reads the new tables.
    onLangChanged.Invoke();
}

int LocManager::StoredLanguage() {
    return PrefStore::Instance().GetInt(LocalSettings::KEY_LANGUAGE_TYPE, 0);
}

int LocManager::GetLanguage() const {
    const int stored = StoredLanguage();
    return stored > 0 ? stored : GetLanguageAB(DeviceLocales());
}

void LocManager::SetLanguage(int id) { PrefStore::Instance().SetInt(LocalSettings::KEY_LANGUAGE_TYPE, id); }

void LocManager::LanguageConfigChange(int /*iSrc*/, int /*iDst*/) { onLangChanged.Invoke(); }

std::optional<std::string> LocManager::GetRawText(int id) const {
    auto table = mLangDic.find(GetLanguage());
    if (table == mLangDic.end()) table = mLangDic.find(FallbackLanguage);
    if (table == mLangDic.end()) return std::nullopt;
    auto row = table->second.find(id);
    if (row == table->second.end()) return std::nullopt;
    return row->second.mValue;
}

std::string LocManager::LanguageTag(int id) {
    static const std::map<int, const char*> kTags = {
        {1, "en"}, {2, "zh-Hans"}, {3, "zh-Hant"}, {4, "fr"}, {5, "de"},  {6, "ja"},
        {7, "ko"}, {8, "pt"},      {9, "es"},      {10, "ru"}, {11, "id"}, {12, "hi"},
    };
    auto it = kTags.find(id);
    return it == kTags.end() ? "en" : it->second;
}

// Applies the same table test as GetRawText, so the tag fits the texts shown: with language 4
// current but absent from mLangDic, the result is "en".
std::string LocManager::CurrentLanguageTag() const {
    const int current = GetLanguage();
    return LanguageTag(mLangDic.contains(current) ? current : FallbackLanguage);
}

std::optional<std::string> LocManager::GetText(int id, bool upperCase) const {
    std::optional<std::string> text = GetRawText(id);
    if (text && (upperCase || AlwaysUpper)) return TextCase::ToUpper(*text);
    return text;
}

std::string LocManager::T(int id) { return Instance().GetText(id, true).value_or(std::string()); }

// Reads GetRawText directly, so AlwaysUpper has no effect here, unlike in T and GetText.
std::string LocManager::t(int id) { return Instance().GetRawText(id).value_or(std::string()); }

std::vector<LocalizationItem> LocManager::GetAllLanguageList() const {
    std::vector<LocalizationItem> list;
    for (const auto& [id, item] : mLocDic) {
        if (item.mEnabled > 0) list.push_back(item);
    }
    return list;
}

std::optional<LocalizationItem> LocManager::GetLocalizationItem(int id) const {
    auto it = mLocDic.find(id);
    if (it == mLocDic.end()) return std::nullopt;
    return it->second;
}

std::string LocManager::GetCurLangStr() const {
    const int stored = StoredLanguage();
    const int current = stored == 0 ? GetLanguageAB(DeviceLocales()) : stored;
    if (auto item = GetLocalizationItem(current)) return item->mLanguage;
    if (auto item = GetLocalizationItem(FallbackLanguage)) return item->mLanguage;
    return "KEY_EN";
}

int LocManager::GetLanguageAB(std::string_view locale) {
    // "fr_CA.UTF-8@euro" -> "fr-ca"
    const size_t end = locale.find_first_of(".@");
    std::string tag = Lowered(locale.substr(0, end));
    for (char& c : tag) {
        if (c == '_') c = '-';
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets an empty tag still yield one empty part, which keeps parts.front() valid.
    // "pt-br" gives "pt" and "br"; start is then 6, past the size of 5, and the loop ends.
    while (start <= tag.size()) {
        size_t dash = tag.find('-', start);
        if (dash == std::string::npos) dash = tag.size();
        parts.push_back(tag.substr(start, dash - start));
        start = dash + 1;
    }
    const std::string& language = parts.front();
    if (language == "zh") {
        // A script subtag outranks the region, hence two passes: "zh-Hans-HK" returns 2 here,
        // before the region pass could return 3 for "hk".
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "hant") return 3;
            if (parts[i] == "hans") return 2;
        }
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") return 3;
        }
        return 2;
    }
    static const std::map<std::string, int, std::less<>> kLanguages = {
        {"fr", 4}, {"de", 5}, {"ja", 6}, {"ko", 7}, {"pt", 8},
        {"es", 9}, {"ru", 10}, {"id", 11}, {"in", 11},  // "in": the old code of Indonesian, still sent by Android
    };
    auto it = kLanguages.find(language);
    return it == kLanguages.end() ? FallbackLanguage : it->second;
}

int LocManager::GetLanguageAB(const std::vector<std::string>& preferredLocales) {
    return preferredLocales.empty() ? FallbackLanguage : GetLanguageAB(preferredLocales.front());
}

void LocManager::SetLocaleSource(LocaleSource source) { LocaleSourceSlot() = std::move(source); }

std::vector<std::string> LocManager::DeviceLocales() {
    const LocaleSource& source = LocaleSourceSlot();
    return source ? source() : std::vector<std::string>{};
}

std::string LocManager::FormatList(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            size_t j = i + 1;
            size_t index = 0;
            // Takes at most four digits, so index stays at or below 9999 and cannot overflow. For
            // "{12345}" the scan stops on the 5, which is not a closing brace, and the text is
            // copied as written; "{}" has no digit and is copied too.
            while (j < text.size() && j - i <= 4 && std::isdigit(static_cast<unsigned char>(text[j]))) {
                index = index * 10 + static_cast<size_t>(text[j] - '0');
                ++j;
            }
            if (j > i + 1 && j < text.size() && text[j] == '}' && index < args.size()) {
                out += args[index];
                // Continues after the placeholder in `text`, never inside the inserted argument,
                // so an argument that itself contains "{0}" is not expanded again.
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}
