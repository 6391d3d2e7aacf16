// The star match: a three-day race of the player against four generated opponents, and its dialog in
// two templates: "StarMatchDialog" with the ranking and "StarMatchSimpleDialog" with the introduction
// and the start button.
//
// The match is the star-match cache of the save store (one StarMatchRecord per participant, saved
// after every change; an empty list means no match) with two timers: StarMatchEndTime, the end of the
// period the player joined in, and StarMatchMyJoinTime. Periods are consecutive runs of three days
// counted from Timer::Zero, the same for every player. Opponents have ids "bot_0" to "bot_3"; their
// scores follow a curve by ranking place over the days since the player joined, and they take small
// random gains whenever the player gains stars. Nothing goes over the network: a connection and an
// account id are only needed to start a match.
//
// When the period is over the player's row offers its place's chest (rows 13 to 17 of the chest table);
// claiming it closes the match, and a new one can start.
#pragma once

#include "config/ConfigItems.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "formats/nrbf/Types.h"
#include "persistence/StarMatchRecord.h"
#include "ui/UIDialog.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

class StarMatchUIItem;

class StarMatchDialog : public UIDialog {
public:
    static constexpr const char* LogModule = "StarMatchDialog";
    static constexpr std::string_view BotPrefix = "bot_";
    static constexpr std::string_view BotNamePrefix = "Player_";
    static constexpr int BotCount = 4;
    static constexpr int PeriodDays = 3;
    // Stars a bot reaches at the end of the curve, by ranking place.
    static constexpr std::array<int, 5> BotScoreCurve{31, 18, 10, 6, 4};
    // The chest table row of first place; the places below follow in order.
    static constexpr int FirstPlaceChestId = 13;

    // ---- template-set ----
    engine::Ref<engine::Text> m_endTimeText;
    engine::Ref<engine::GameObject> m_grid;         // parent of the rows (the ranking template only)
    engine::Ref<engine::GameObject> m_itemPrefab;   // the row, inactive in the template
    engine::Ref<engine::GameObject> m_bg0;          // the two backgrounds the no-internet view hides
    engine::Ref<engine::GameObject> m_bg1;
    engine::Ref<engine::Text> m_tipText;
    engine::Ref<engine::GameObject> m_noInternetObj;
    engine::Ref<engine::Button> m_startBtn;         // the simple template only
    engine::Ref<engine::Text> m_startText;

    std::vector<engine::Ref<StarMatchUIItem>> m_items;  // the rows, in ranking order

    // ---- the match ----

    // The end of the period that holds `at`: Zero + (floor(days since Zero / 3) * 3 + 3) days.
    static nrbf::DateTime PeriodEnd(nrbf::DateTime at);
    // The end of the current period.
    static nrbf::DateTime StarMatchNextEndTime();

    static bool IsInMatch();
    // The stored end time lies before now.
    static bool IsFinished();
    static bool IsClaimable();
    static bool IsMatchOngoing();

    // The player and four bots with 0 stars, ending with the current period. Nothing when a match exists
    // or the account has no id.
    static void CreateMatch();
    // Empties the list and clears the end time.
    static void CloseMatch();
    // Lifts each bot to its place's share of the curve, by the days since joining (three at most).
    static void AdjustBotScore();
    // The player gains `count`, each other participant a small random share. Only while the match runs:
    // once its period is over the ranking is final.
    static void AddMyStars(int count);

    static bool IsBot(const StarMatchRecord& record);
    // What an opponent gains when the player gains `count`, for a draw `roll` in 0..99.
    static int BotGain(int count, int roll);
    // The least a bot at `place` holds after `days` since joining: floor(min(days, 3) / 3 * curve[place]).
    static int BotCurveStars(int place, double days);
    // The participants, most stars first (ties keep their stored order).
    static std::vector<StarMatchRecord> Ranking();
    // The chest a place pays.
    static int PrizeChestId(int place) { return FirstPlaceChestId + place; }

    // ---- the dialog ----

    void Show() override;
    using UIDialog::Show;
    void RefreshDisplay() override;
    // The offline view: no backgrounds, the no-internet picture and tip, no start.
    void NoInternet();
    // Creates the match, closes and plays the next level.
    void On_ClickStart();
    // Opens the row's prize chest; its claim closes the match, the chest page's closing this dialog.
    void ClaimChest(StarMatchUIItem& row, const engine::Vector3& fromPos);

    bool IsNoInternet() const { return m_noInternet; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "StarMatchDialog"; }

private:
    void BuildRanking();
    void RefreshCountdown();
    void OnTick(std::chrono::system_clock::time_point) { RefreshCountdown(); }
    void StopTicking();

    bool m_ticking = false;
    bool m_noInternet = false;
    bool m_claiming = false;
    int m_startListener = 0;
};
