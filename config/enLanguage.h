/*
 * Turns one macro list of name and number pairs into compile-time constants and declares the row
 * type and lookups of a runtime name table. An entry passes through whichever helper macro is
 * handed to the list as X: here it becomes an enumerator, in enLanguage.cpp a TextIdName row, so
 * both forms change together. The lookups search those rows, from a name to its id and from an id
 * back to its name. UILocText shows the constants in use: it holds an enLanguage value, casts it
 * to int and asks LocManager for the text with that id.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Text ids by name. Every text the game shows is looked up by one of these in the current language's
// table (data/tables/KEY_<language>.csv); features may also pass a numeric id from a table row
// (mLocName, mIntroduction). Code names them qualified, `enLanguage::KEY_OK`, and templates by name
// ("locType": "KEY_OK"): the localization tests look for both spellings to check that every language
// has every text in use.
//
// The list is the one source of names and values; the enum and the name table below are made from it.
// New ids go into the free values of their block: 1-184 general, 401-440 and 551-593 hub features,
// 616-709 teams and chat, 1000-1023 settings, language and names, 3182-3199 privacy, 4100-4254 items, boosters, elements and board tips, 4401-4420 element names.
#define KNOTWELL_TEXT_IDS(X)          \
    X(KEY_YES, 1)                     \
    X(KEY_NO, 2)                      \
    X(KEY_ARE_YOU_SURE, 3)            \
    X(KET_TWO_PLAYER, 4)              \
    X(KEY_CANCEL, 15)                 \
    X(KEY_OK, 16)                     \
    X(KEY_WELCOME_FEEDBACK, 46)       \
    X(KEY_FEEDBACK_SEND, 47)          \
    X(KEY_FEEDBACK_SENT, 48)          \
    X(KEY_FEEDBACK_HINT, 49)          \
    X(KEY_FEEDBACK_FAILED, 50)        \
    X(KEY_FEEDBACK_RATE, 51)          \
    X(KEY_FEEDBACK_TOOSHORT, 52)      \
    X(KEY_FEEDBACK_RECEIVED, 56)      \
    X(KEY_UNLOCK_AT_LEVEL, 67)        \
    X(KEY_ALL_CHESTS_CLAIMED, 68)     \
    X(KEY_CHALLENGE, 78)              \
    X(KEY_DRAW_REDLINE, 80)           \
    X(KEY_NEWSTONE_HIGHLIGHT, 81)     \
    X(KEY_CONTINUE, 83)               \
    X(KEY_FAIL_FILL, 84)              \
    X(KEY_FAIL_ENTANGLE, 85)          \
    X(KEY_NO_COIN, 134)               \
    X(KEY_AD_BADGE, 135)              \
    X(KEY_MORE_LIVES, 136)            \
    X(KEY_REFILL_LIVES_TEXT, 137)     \
    X(KEY_REFILL, 138)                \
    X(KEY_WATCH_AD, 139)              \
    X(KEY_AD_REWARD_IN, 140)          \
    X(KEY_AD_REWARD_EARNED, 141)      \
    X(KEY_HOUSE_AD_TITLE, 142)        \
    X(KEY_HOUSE_AD_TEXT, 143)         \
    X(KEY_LIVES_ARE_FULL, 144)        \
    X(KEY_PLEASE_WAITING, 147)        \
    X(KEY_PLAY, 161)                  \
    X(KEY_RETRY, 162)                 \
    X(KEY_SKIP, 163)                  \
    X(KEY_QUIT, 164)                  \
    X(KEY_LEVEL_COMPLETE, 165)        \
    X(KEY_LOSE_SKIP_TEXT, 166)        \
    X(KEY_QUIT_LOSE_LIFE, 167)        \
    X(KEY_QUIT_LOSE_ITEMS, 168)       \
    X(KEY_WIN_STREAK, 169)            \
    X(KEY_WIN_STREAK_TIPS, 170)       \
    X(KEY_NEW_GAME_TARGET, 171)       \
    X(KEY_LV, 180)                    \
    X(KEY_DAY_N, 427)                 \
    X(KEY_COLLECT, 428)               \
    X(KEY_COLLECTED, 429)             \
    X(KEY_DAILY_GIFT, 430)            \
    X(KEY_STAR_MATCH, 431)            \
    X(KEY_STAR_MATCH_INTRO, 432)      \
    X(KEY_MATCH_FINSHED, 435)         \
    X(KEY_LEVEL, 552)                 \
    X(KEY_TAP_TO_OPEN, 553)           \
    X(KEY_TAP_TO_CONTINUE, 554)       \
    X(KEY_NEXT_CHEST_LEVEL, 555)      \
    X(KEY_DISCOVERY_ELEMENTS, 556)    \
    X(KEY_DISCOVERY_PATTERNS, 557)    \
    X(KEY_DISCOVERY_NEW, 558)         \
    X(KEY_DISCOVERY_TAP_ITEM, 559)    \
    X(KEY_COLLECT_TO_UNLOCK, 560)     \
    X(KEY_WEEKLY_TASK, 562)           \
    X(KEY_REWARD, 563)                \
    X(KEY_ALL_TASKS_COMPLETED, 564)   \
    X(KEY_UNLOCK_WEEKLY_TASK, 565)    \
    X(KEY_STAR_CHEST, 570)            \
    X(KEY_LEVEL_CHEST, 571)           \
    X(KEY_DISCOVERY, 585)             \
    X(KEY_LEADERBOARD, 586)           \
    X(KEY_TAB_SHOP, 587)              \
    X(KEY_TAB_LIVES, 588)             \
    X(KEY_TAB_TEAM, 589)              \
    X(KEY_TAB_RANK, 590)              \
    X(KEY_LIFE_BANK, 591)             \
    X(KEY_LIFE_BANK_EMPTY, 592)       \
    X(KEY_RANK_EMPTY, 593)            \
    X(KEY_TEAM_LIST, 616)             \
    X(KEY_TEAM_CREATE, 617)           \
    X(KEY_TEAM_SEARCH, 618)           \
    X(KEY_TEAM_CHAT, 619)             \
    X(KEY_MY_TEAM, 620)               \
    X(KEY_TEAM_SEARCH_HINT, 621)      \
    X(KEY_NO_TEAMS, 622)              \
    X(KEY_TEAM_NAME, 623)             \
    X(KEY_TEAM_DESC, 624)             \
    X(KEY_REQUIRED_LEVEL, 625)        \
    X(KEY_TEAM_JOIN, 626)             \
    X(KEY_TEAM_LEAVE, 627)            \
    X(KEY_TEAM_EDIT, 628)             \
    X(KEY_TEAM_SAVE, 629)             \
    X(KEY_TEAM_MEMBERS, 630)          \
    X(KEY_TEAM_SCORE, 631)            \
    X(KEY_TEAM_HELPS, 632)            \
    X(KEY_TEAM_INFO, 633)             \
    X(KEY_CHANGE_TEAM, 634)           \
    X(KEY_CHANGE_TEAM_TEXT, 635)      \
    X(KEY_JOIN_A_TEAM, 636)           \
    X(KEY_JOIN_A_TEAM_TEXT, 637)      \
    X(KEY_NO_CONNECTION, 638)         \
    X(KEY_ASK_FOR_HELP, 639)          \
    X(KEY_TEAM_HELP, 640)             \
    X(KEY_TEAM_SEND, 641)             \
    X(KEY_INPUT_MORE_N, 642)          \
    X(KEY_CHAT_HINT, 643)             \
    X(KEY_SURETO_LEAVE, 644)          \
    X(KEY_HIDE_NOTICES, 645)          \
    X(KEY_ASKS_FOR_LIVES, 646)        \
    X(KEY_CHAT_EMPTY, 647)            \
    X(KEY_TEAM_BADGE, 648)            \
    X(KEY_CHOOSE_BADGE, 649)          \
    X(KEY_NEXT_REQUEST, 650)          \
    X(KEY_NAME_RANGE, 651)            \
    X(KEY_REQUIRED_LEVEL_TIP, 652)    \
    X(KEY_DESC_MAXLEN, 653)           \
    X(KEY_TEAM_DETAILS, 654)          \
    X(KEY_NO_MEMBERS, 655)            \
    X(KEY_CREATE_TEAM, 656)           \
    X(KEY_EDIT_TEAM, 657)             \
    X(KEY_TEAM_UNLOCKLEVEL, 665)      \
    X(KEY_PASS_MORELEVEL, 666)        \
    X(KEY_MORETHAN_N_LIFE, 680)       \
    X(KEY_JUST_NOW, 682)              \
    X(KEY_MINUTES_AGO, 683)           \
    X(KEY_HOUR_AGO, 684)              \
    X(KEY_HOURS_AGO, 685)             \
    X(KEY_DAYS_AGO, 686)              \
    X(KEY_NO_INTERNET_TIP, 691)       \
    X(KEY_HELPED_REQUEST, 703)        \
    X(KEY_JOINED_TEAM, 704)           \
    X(KEY_LEFT_TEAM, 705)             \
    X(KEY_KICKED_TEAM, 706)           \
    X(KEY_SETTINGS, 1000)             \
    X(KEY_MUSIC, 1001)                \
    X(KEY_SOUND, 1002)                \
    X(KEY_LANGUAGE, 1003)             \
    X(KEY_CHANGE_NAME, 1004)          \
    X(KEY_FEEDBACK, 1005)             \
    X(KEY_PRIVACY, 1006)              \
    X(KEY_HOME, 1007)                 \
    X(KEY_VERSION_N, 1008)            \
    X(KEY_NICKNAME, 1009)             \
    X(KEY_NICKNAME_TEXT, 1010)        \
    X(KEY_COMING_SOON, 1011)          \
    X(KEY_ACCEPT_ALL, 1012)           \
    X(KEY_CONSENT_DONE, 1013)         \
    X(KEY_CONSENT_TIP, 1014)          \
    X(KEY_TERMS_OF_SERVICE, 1015)     \
    X(KEY_PRIVACY_POLICY, 1016)       \
    X(KEY_PRIVACY_PARTNERS, 3182)     \
    X(KEY_PRIVACY_CHOICES, 3183)      \
    X(KEY_CLAUSE_CONSENT, 3184)       \
    X(KEY_CLAUSE_AGE, 3185)           \
    X(KEY_STR_3186, 3186)             \
    X(KEY_DONT_SELL_MYINFO, 3187)     \
    X(KEY_LIMIT_SHARE, 3188)          \
    X(KEY_AHY_WE_NEED_AD, 3189)       \
    X(KEY_UNLINK_AD, 3190)            \
    X(KEY_IF_UNLINK_AD, 3191)         \
    X(KEY_DELETE_MYDATA, 3192)        \
    X(KEY_CONFIRM_DELETE, 3193)       \
    X(KEY_DELETE_LOSS, 3194)          \
    X(KEY_DELETE_CANT_UNDO, 3195)     \
    X(KEY_DELETE_RESTART, 3196)       \
    X(KEY_SORRY_YOU_LEAVE, 3197)      \
    X(KEY_DELETE_QUEUED, 3198)        \
    X(KEY_CLAUSE_PERSONAL, 3199)      \
    X(KEY_PROP_CELL_NAME, 4100)       \
    X(KEY_PROP_CELL_DESC, 4101)       \
    X(KEY_PROP_JIANDAO_NAME, 4102)    \
    X(KEY_PROP_JIANDAO_DESC, 4103)    \
    X(KEY_PROP_DOUBLEBO_NAME, 4104)   \
    X(KEY_PROP_DOUBLEBO_DESC, 4105)   \
    X(KEY_ITEM_GEM, 4106)             \
    X(KEY_ITEM_COIN, 4107)            \
    X(KEY_ITEM_LIFE, 4108)            \
    X(KEY_ITEM_STAR, 4109)            \
    X(KEY_ITEM_KNOT, 4110)            \
    X(KEY_ELEMENT_LOCK_INTRO, 4111)   \
    X(KEY_ELEMENT_KEY_INTRO, 4112)    \
    X(KEY_ELEMENT_BOX_INTRO, 4113)    \
    X(KEY_4252, 4252)                 \
    X(KEY_4253, 4253)                 \
    X(KEY_WIN_WELL_DONE, 4300)        \
    X(KEY_WIN_COMPLETED, 4301)        \
    X(KEY_WIN_NEXT_ELEMENT, 4302)     \
    X(KEY_ELEMENT_LOCK_NAME, 4401)    \
    X(KEY_ELEMENT_KEY_NAME, 4402)     \
    X(KEY_ELEMENT_BOX_NAME, 4403)

// The fixed int32_t type lets any 32-bit id be cast to the enum, even one without an enumerator,
// so a successful cast does not prove that the id has a name. NameOfTextId tells the two apart:
// 4253 gives "KEY_4253", while 4254 falls in the gap before KEY_WIN_WELL_DONE (4300) and gives an
// empty view. The list starts at 1, so a value-initialised enLanguage holds 0 and matches no
// entry. As a scoped enum it does not convert to a number by itself; UILocText::Refresh has to
// cast it.
enum class enLanguage : int32_t {
// The helper supplies the comma, so list entries need no separators and the same list can fill an
// enum or an array initialiser; both accept the comma left after the last entry. The helper is
// undefined right after use to keep its name out of the including files, while the list macro
// stays defined because enLanguage.cpp expands it again.
#define KNOTWELL_TEXT_ID_ENUM(name, value) name = value,
    // X(KEY_OK, 16) becomes "KEY_OK = 16," here. Numbers are written out, so adding or removing an
    // entry does not shift the others. A repeated name fails to compile at this point, but a
    // repeated number would pass, since C++ allows two enumerators with one value; the order check
    // in enLanguage.cpp rejects it because neighbours must rise strictly.
    KNOTWELL_TEXT_IDS(KNOTWELL_TEXT_ID_ENUM)
#undef KNOTWELL_TEXT_ID_ENUM
};

// One row of the table behind the functions below. It has to stay an aggregate that can be built
// at compile time, because the constexpr array and its order check depend on that.
// TextIdName{"KEY_OK", 16} fills the members by position, so the name must remain first.
struct TextIdName {
    // Owns no characters: the rows in enLanguage.cpp point at string literals, which live as long
    // as the program, so a view returned by NameOfTextId may be kept. The text is the enumerator's
    // exact spelling and is compared case-sensitively; after a rename, TextIdByName returns
    // nothing for the old spelling.
    std::string_view name;
    // The enumerator's number as a plain integer, so NameOfTextId can compare it with an incoming
    // id without a cast; TextIdByName casts it back to enLanguage.
    int32_t value = 0;
};

// Every named text id, in value order.
std::span<const TextIdName> AllTextIdNames();
// The id of a name ("KEY_OK"), or nothing for a name that is not in the list.
std::optional<enLanguage> TextIdByName(std::string_view name);
// The name of an id, or "" for an id without a name.
std::string_view NameOfTextId(int32_t id);
