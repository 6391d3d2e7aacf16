#pragma once

// Fixed numbers of the game's rules, in one place so that a feature and its test read the same value.
struct GameConst {
    // Lives
    static constexpr int LifeMax = 5;
    static constexpr int LifeBankMax = 10;

    // Teams
    static constexpr int TeamOpenLevel = 25;
    static constexpr int CreateTeamCost = 50;
    static constexpr int TeamMemberMaxCount = 50;
    static constexpr int TeamChatCacheLimit = 100;
    static constexpr int TeamHelpAskMax = 5;

    // Features unlocked by level
    static constexpr int WeeklyTaskOpenLevel = 11;
    static constexpr int DailyGiftOpenLevel = 12;
    static constexpr int FeedbackOpenLevel = 15;
    static constexpr int ChallengeOpenLevel = 23;
    static constexpr int StarMatchOpenLevel = 31;

    // Feedback reward
    static constexpr int FeedbackRewardDays = 7;
    static constexpr int FeedbackRewardCoins = 100;

    // Star match
    static constexpr int StarMatchDays = 3;
};
