// Every preference key of the game with its type and default, over the process-wide PrefStore.
// Booleans are stored as 1 and 0; any non-zero value reads as true. A read of a missing key gives the
// default below and writes nothing, except TicketId and ABTestGroupB, which create their value once.
#pragma once

#include <string>
#include <string_view>

class LocalSettings {
public:
    // Keys and the properties that read and write them.
    static constexpr std::string_view KEY_TICKET_ID = "TicketId";
    static constexpr std::string_view KEY_MUSIC = "Music";
    static constexpr std::string_view KEY_SOUND_FX = "SoundFx";
    static constexpr std::string_view KEY_TASK_LEVEL = "TaskLevel";
    static constexpr std::string_view KEY_TASK_COLLECT = "TaskCollect";
    static constexpr std::string_view KEY_TASK_INDEX = "TaskIndex";
    static constexpr std::string_view KEY_TASK_PROGRESS = "TaskProgress";
    static constexpr std::string_view KEY_DAILY_GIFT_STATUS = "DailyGiftStatus";
    static constexpr std::string_view KEY_CHALLENGE_STATUS = "ChallengeStatus";
    static constexpr std::string_view KEY_AB_TEST_GROUP_B = "ABTestGroupB";
    static constexpr std::string_view KEY_KEEP_GAME_DRAFT = "KeepGameDraft";
    static constexpr std::string_view KEY_GAME_LOSE_COUNT = "GameLoseCount";
    static constexpr std::string_view KEY_GAME_WIN_COUNT = "GameWinCount";
    static constexpr std::string_view KEY_GAME_DIFFICULTY_WIN_COUNT = "GameDifficultyWinCount";
    static constexpr std::string_view KEY_TALKING_DATA_REGISTERED = "TalkingDataRegistered";
    static constexpr std::string_view KEY_GDPR_TIP = "GDPRTip";
    static constexpr std::string_view KEY_CLASSIC_HIGHEST_SCORE = "ClassicHighestScore";
    static constexpr std::string_view KEY_CLASSIC_CURRENT_SCORE = "ClassicCurrentScore";
    static constexpr std::string_view KEY_CLASSIC_CURRENT_BATCH = "ClassicCurrentBatch";
    static constexpr std::string_view KEY_CLASSIC_CURRENT_MATRIX = "ClassicCurrentMatrix";
    static constexpr std::string_view KEY_CLASSIC_CURRENT_PATTERNS = "ClassicCurrentPatterns";
    static constexpr std::string_view KEY_MERGE_SKIN_ID = "MergeSkinId";
    static constexpr std::string_view KEY_ELEMENT_GUIDE = "ElementGuide";  // + element id
    // Declared for the other game kinds of the framework; nothing here reads or writes them.
    static constexpr std::string_view KEY_DEFAULT_GAME = "DefaultGame";
    static constexpr std::string_view KEY_FEEDBACK_TIP = "FeedbackTip";
    static constexpr std::string_view KEY_NICK_NAME_TIP = "NickNameTip";

    // Keys that features use on the store directly, named here so every key of the game is in one place.
    static constexpr std::string_view KEY_LANGUAGE_TYPE = "LanguageType";      // int, default 0
    static constexpr std::string_view KEY_BUILD_GUIDE = "BuildGuide";          // int, never written
    static constexpr std::string_view KEY_PLAYER_ID = "PlayerId";              // text, the Example component's id
    static constexpr std::string_view KEY_FREE_PREFIX = "Free";                // + booster name: free gift given
    static constexpr std::string_view KEY_DELTA_SUFFIX = "Delta";              // asset name + this: pending count-up
    static constexpr std::string_view KEY_OPEN_TASK_TIP = "OpenTaskTip";       // playerId + these: intro shown
    static constexpr std::string_view KEY_DAILY_GIFT_TIP = "DailyGift";
    static constexpr std::string_view KEY_CHALLENGE_CHEST_TIP = "ChallengeChest";
    static constexpr std::string_view KEY_STAR_MATCH_TIP = "StarMatch";

    static constexpr std::string_view DefaultDailyGiftStatus = "0000000";
    static constexpr std::string_view DefaultChallengeStatus = "35#0#20#0#40#0#60";
    // The classic block mode's board snapshot of an empty 8 x 8 board: 64 cells of "0" joined by ",".
    static const std::string& EmptyClassicMatrix();

    // The installation's id: created (a new GUID text) and stored when missing or empty.
    static std::string TicketId();

    static bool Music();
    static void SetMusic(bool on);
    static bool SoundFx();
    static void SetSoundFx(bool on);
    static bool KeepGameDraft();
    static void SetKeepGameDraft(bool on);
    static bool TalkingDataRegistered();
    static void SetTalkingDataRegistered(bool on);
    static bool GDPRTip();
    static void SetGDPRTip(bool on);

    static int TaskCollect();
    static void SetTaskCollect(int value);
    static int TaskIndex();
    static void SetTaskIndex(int value);
    // A stored negative progress reads as 0.
    static int TaskProgress();
    static void SetTaskProgress(int value);
    static int GameLoseCount();
    static void SetGameLoseCount(int value);
    static int GameWinCount();
    static void SetGameWinCount(int value);
    static int GameDifficultyWinCount();
    static void SetGameDifficultyWinCount(int value);
    static int ClassicHighestScore();
    static void SetClassicHighestScore(int value);
    static int ClassicCurrentScore();
    static void SetClassicCurrentScore(int value);
    static int ClassicCurrentBatch();
    static void SetClassicCurrentBatch(int value);
    static int MergeSkinId();
    static void SetMergeSkinId(int value);

    // A stored text shorter than 7 characters reads as the default.
    static std::string DailyGiftStatus();
    static void SetDailyGiftStatus(std::string_view value);
    static std::string ChallengeStatus();
    static void SetChallengeStatus(std::string_view value);
    static std::string ClassicCurrentMatrix();
    static void SetClassicCurrentMatrix(std::string_view value);
    static std::string ClassicCurrentPatterns();
    static void SetClassicCurrentPatterns(std::string_view value);

    // Group 2 is "B". The first read draws group 1 or 2 at random and stores it; the group is cached for
    // the process. Setting stores the group and the cache; features that read the group at start see
    // the change at the next start.
    static bool ABTestGroupB();
    static void SetABTestGroupB(bool groupB);
    // Drops the cached group (tests that swap the store; the account deletion quits right after clearing).
    static void ForgetCachedABGroup();

    // Moves the older "TaskLevel" (1-based) into "TaskIndex" (0-based) once.
    static void TaskIndexConvertOldData();

    // True only for the stored value 1.
    static bool GetElementGuide(int id);
    static void SetElementGuide(int id);
};
