// The few texts the framework itself shows (button captions, the "no coins" tip), by text id. The
// localization installs its lookup at start-up; until then, and for ids it does not know, the English
// text is used, so a box never shows an empty button.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

class UIText {
public:
    // Text ids of the language tables.
    static constexpr int KEY_YES = 1;
    static constexpr int KEY_NO = 2;
    static constexpr int KEY_CANCEL = 15;
    static constexpr int KEY_OK = 16;
    static constexpr int KEY_NO_COIN = 134;
    static constexpr int KEY_PLEASE_WAITING = 147;

    // Returns the text of an id in the player's language, or an empty text when it has none.
    using Lookup = std::function<std::string(int key)>;
    static void SetLookup(Lookup lookup);

    // The text as written.
    static std::string Get(int key);
    // Upper-cased, as button captions and titles show it.
    static std::string T(int key);

    // The player's language as a BCP-47 tag ("ja", "zh-Hant"), so labels draw Han characters in that
    // language's own forms; installed by the localization at start-up, empty until then.
    using LanguageSource = std::function<std::string()>;
    static void SetLanguageSource(LanguageSource source);
    // Gives the label the player's language (nothing without a source).
    static void TagLanguage(engine::Text& label);

    // Upper case for the scripts that have one (Latin, Greek, Cyrillic, Armenian); everything else, and
    // bytes that are not UTF-8, pass through.
    static std::string ToUpper(std::string_view utf8);
};
