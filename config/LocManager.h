#pragma once

#include "config/ConfigItems.h"
#include "config/enLanguage.h"
#include "shell/Event.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class GameRes;

// The texts of the game in the player's language. At boot Initlize loads the language list
// ("Localization") and one text table per offered language; the current language is the player's
// choice (preference "LanguageType"), else the device's. Texts are looked up by id in the current
// language's table only: a text missing there stays missing (an empty label shows the gap at once),
// while a language without any table falls back to English as a whole.
class LocManager {
public:
    static LocManager& Instance();

    // Raised after loading and on every language change; labels and pages refresh their texts.
    static inline Event<> onLangChanged;
    // When set, every GetText is upper-cased; the boot sets it right after the tables are loaded.
    static inline bool AlwaysUpper = false;

    static constexpr int FallbackLanguage = 1;  // enLocalization::KEY_EN
    static constexpr const char* LogModule = "LocManager";

    // Loads through GameRes::Instance(), or through `res`. The language list or a language table that
    // does not decode is logged and handled as a missing one (a language without its table falls back
    // to English as a whole); nothing here throws.
    void Initlize();
    void Initlize(GameRes& res);

    // The stored choice when it is above 0, else the device language (GetLanguageAB).
    int GetLanguage() const;
    // Stores the choice; announcing it is LanguageConfigChange's job.
    void SetLanguage(int id);
    // Raises onLangChanged. The ids are the languages before and after.
    void LanguageConfigChange(int iSrc, int iDst);

    // The text as written in the current language's table (or English when the current language has no
    // table at all); nothing when the table has no such row.
    std::optional<std::string> GetRawText(int id) const;
    std::optional<std::string> GetRawText(enLanguage id) const { return GetRawText(static_cast<int>(id)); }
    // GetRawText, upper-cased when `upperCase` or AlwaysUpper is set.
    std::optional<std::string> GetText(int id, bool upperCase = false) const;
    std::optional<std::string> GetText(enLanguage id, bool upperCase = false) const {
        return GetText(static_cast<int>(id), upperCase);
    }
    // Shorthands of the instance for labels: T upper-cases, t keeps the text as written. A missing text
    // is the empty text.
    static std::string T(int id);
    static std::string T(enLanguage id) { return T(static_cast<int>(id)); }
    static std::string t(int id);
    static std::string t(enLanguage id) { return t(static_cast<int>(id)); }

    // The offered languages (mEnabled > 0), by id.
    std::vector<LocalizationItem> GetAllLanguageList() const;
    std::optional<LocalizationItem> GetLocalizationItem(int id) const;
    // The table name of the current language ("KEY_FR"), else English's, else "KEY_EN". Here only a stored
    // 0 means "follow the device"; any other stored value is taken as it is.
    std::string GetCurLangStr() const;

    // The BCP-47 tag of a language id ("zh-Hant" for Traditional Chinese), "en" for an unknown id. The
    // text engine needs it to draw Han characters in the regional form the reader expects.
    static std::string LanguageTag(int id);
    // The tag of the language whose table GetRawText reads (English when the current one has none).
    std::string CurrentLanguageTag() const;

    // The language id for a device locale ("pt-BR", "zh-Hant-TW", "fr_CA.UTF-8"): Chinese is Simplified
    // unless the script is Hant or the region is TW, HK or MO; a language without a table of ours
    // (Hindi included) is English.
    static int GetLanguageAB(std::string_view locale);
    // The device language is the first of the preferred locales; none at all is English.
    static int GetLanguageAB(const std::vector<std::string>& preferredLocales);

    // Where the device's preferred locales come from (the app passes PlatformServices::PreferredLocales).
    // Without a source the device language is English.
    using LocaleSource = std::function<std::vector<std::string>()>;
    static void SetLocaleSource(LocaleSource source);
    static std::vector<std::string> DeviceLocales();

    // "{0}", "{1}", ... in `text` replaced by the arguments in order (numbers in decimal); a placeholder
    // without an argument stays as written, so a missing value shows instead of vanishing.
    template <class... Args>
    static std::string Format(std::string_view text, const Args&... args) {
        return FormatList(text, {ToArgument(args)...});
    }
    static std::string FormatList(std::string_view text, const std::vector<std::string>& args);

    std::map<int, LocalizationItem> mLocDic;
    std::map<int, std::map<int, LanguageItem>> mLangDic;

private:
    static std::string ToArgument(std::string_view s) { return std::string(s); }
    static std::string ToArgument(const char* s) { return s ? std::string(s) : std::string(); }
    static std::string ToArgument(const std::string& s) { return s; }
    template <class N>
    static std::string ToArgument(N n) requires std::is_arithmetic_v<N> { return std::to_string(n); }

    static int StoredLanguage();
};
