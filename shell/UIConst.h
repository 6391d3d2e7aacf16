#pragma once

#include <string_view>

// Names of the UI templates (each page or dialog is made from the template named after it) and of the
// three scenes. Templates with a folder in their name are loaded by that path as it stands.
struct UIConst {
    // Message box and tips
    static constexpr std::string_view MessageBox = "MessageBox";
    static constexpr std::string_view MessageTips = "MessageTips";
    static constexpr std::string_view MessageTipsBubble = "MessageTipsBubble";
    static constexpr std::string_view ButtonsBubble = "ButtonsBubble";

    // Level flow
    static constexpr std::string_view WinDialog = "WinDialog";
    static constexpr std::string_view LoseDialog = "LoseDialog";
    static constexpr std::string_view NewGameTipsDialog = "NewGameTipsDialog";
    static constexpr std::string_view LevelWinDialog = "LevelWinDialog";
    static constexpr std::string_view LevelLoseDialog = "LevelLoseDialog";
    static constexpr std::string_view ConfirmQuitDialog = "ConfirmQuitDialog";
    static constexpr std::string_view NewGameDialog = "NewGameDialog";
    static constexpr std::string_view BuyPropsDialog = "BuyPropsDialog";
    static constexpr std::string_view MergePropsMaskDialog = "MergePropsMaskDialog";
    static constexpr std::string_view GuidePage = "GuidePage";
    static constexpr std::string_view ElementInfoPage = "ElementInfoPage";

    // Lives
    static constexpr std::string_view GetMoreLivesDialog = "GetMoreLivesDialog";

    // Hub pages, in page-id order
    static constexpr std::string_view ShopPage = "ShopPage";
    static constexpr std::string_view LifeBankPage = "LifeBankPage";
    static constexpr std::string_view MergeMainPage = "MergeMainPage";
    static constexpr std::string_view TeamPage = "TeamPage";
    static constexpr std::string_view RankPage = "RankPage";

    // Chests and rewards
    static constexpr std::string_view OpenChestPage = "OpenChestPage";
    static constexpr std::string_view GetRewardPage = "GetRewardPage";
    static constexpr std::string_view LevelChestDialog = "LevelChestDialog";
    static constexpr std::string_view StarChestDialog = "StarChestDialog";
    static constexpr std::string_view TaskChestDialog = "TaskChestDialog";
    static constexpr std::string_view TaskChestSimpleDialog = "TaskChestSimpleDialog";

    // Events
    static constexpr std::string_view DailyGiftDialog = "DailyGiftDialog";
    static constexpr std::string_view StarMatchDialog = "StarMatchDialog";
    static constexpr std::string_view StarMatchSimpleDialog = "StarMatchSimpleDialog";
    static constexpr std::string_view DiscoveryDialog = "DiscoveryDialog";
    static constexpr std::string_view ChallengeDialog = "ChallengeDialog";

    // Settings and tools
    static constexpr std::string_view SettingsDialog = "SettingsDialog";
    static constexpr std::string_view NickNameDialog = "NickNameDialog";
    static constexpr std::string_view LevelSelectionDialog = "LevelSelectionDialog";
    static constexpr std::string_view ABSelectionDialog = "ABSelectionDialog";
    static constexpr std::string_view DebugPage = "DebugPage";
    static constexpr std::string_view FeedbackDialog = "FeedbackDialog";
    static constexpr std::string_view NoNetDialog = "NoNetDialog";

    // Teams
    static constexpr std::string_view TeamInfoDialog = "TeamInfoDialog";
    static constexpr std::string_view TeamModifyDialog = "TeamModifyDialog";
    static constexpr std::string_view TeamCreateDialog = "TeamCreateDialog";
    static constexpr std::string_view TeamTransferDialog = "TeamTransferDialog";

    // Consent and privacy
    static constexpr std::string_view GDPRPage = "UIPrefab/UIGDPRPage";
    static constexpr std::string_view NeedGDPRPage = "UIPrefab/UINeedGDPRPage";
    static constexpr std::string_view PrivacyPolicyPage = "UI/1080/UIPrivacyPolicyPage";

    // Scenes: the boot scene is the first of the build and only hands over to the loading scene,
    // which brings the managers up and then loads the main scene, where levels are played.
    static constexpr std::string_view BootSceneName = "KnotwellJamBoot";
    static constexpr std::string_view LoadingSceneName = "KnotwellJamLoading";
    static constexpr std::string_view MainSceneName = "KnotwellJam";
    static constexpr std::string_view BootScenePath = "Scenes/KnotwellJamBoot";
    static constexpr std::string_view LoadingScenePath = "Scenes/KnotwellJamLoading";
    static constexpr std::string_view MainScenePath = "Scenes/KnotwellJam";
};
