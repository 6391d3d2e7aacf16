/*
 * Runs a star ranking of the player against bots over fixed periods, and shows it as a dialog. The
 * static methods work on the saved list: a list with records means a match exists, and the saved
 * end time tells a running match from a claimable one. CreateMatch fills the list, AddMyStars
 * raises it with each win, AdjustBotScore lifts bots that lag behind, and CloseMatch empties it
 * once the chest is taken. The dialog builds its rows from that list on the first Show and
 * afterwards only refreshes them.
 */
#include "meta/starmatch/StarMatchDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/resources/Instantiate.h"
#include "meta/MetaText.h"
#include "meta/chest/OpenChestPage.h"
#include "meta/starmatch/StarMatchUIItem.h"
#include "persistence/DataManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/GameConst.h"
#include "shell/managers/Timer.h"
#include "ui/UISound.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr int64_t kTicksPerDay = 24LL * 3600 * nrbf::DateTime::kTicksPerSecond;

// This is the live cached list, so changes apply in place; they have to be followed by SaveMatch
// to be stored.
StarMatchList& Match() { return DataManager::Instance().GetStartMatchCache(); }
void SaveMatch() { DataManager::Instance().SaveStarMatchCache(Match()); }

std::string AccountId() {
    const AccountInfo& account = DataManager::Instance().GetAccountInfo();
    return account.Id.value_or(std::string());
}

// Highest first; equal stars keep the order they are stored in, so a ranking does not flicker.
void SortByStars(std::vector<StarMatchRecord>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const StarMatchRecord& a, const StarMatchRecord& b) { return a.stars > b.stars; });
}

}  // namespace

// ---- the match ----

nrbf::DateTime StarMatchDialog::PeriodEnd(nrbf::DateTime at) {
    const int64_t since = at.Ticks() - Timer::Zero.Ticks();
    // Floor division, so a clock set before the zero date still lands in the period that holds it.
    int64_t days = since / kTicksPerDay;
    // C++ division rounds towards zero. One tick before the zero date gives 0 days with a negative
    // remainder, corrected here to -1; the period becomes -1 too, and the end is the zero date
    // itself.
    if (since % kTicksPerDay < 0) --days;
    int64_t period = days / PeriodDays;
    if (days % PeriodDays < 0) --period;
    // The end belongs to the next period: a time exactly PeriodDays after the zero date is in
    // period 1, which ends at twice PeriodDays.
    const int64_t end = Timer::Zero.Ticks() + (period * PeriodDays + PeriodDays) * kTicksPerDay;
    return nrbf::DateTime::FromTicks(std::clamp<int64_t>(end, 0, nrbf::DateTime::kMaxTicks), at.Kind());
}

nrbf::DateTime StarMatchDialog::StarMatchNextEndTime() { return PeriodEnd(Timer::Now()); }

bool StarMatchDialog::IsInMatch() { return !Match().empty(); }

bool StarMatchDialog::IsFinished() {
    // Also true when there is no match, since CloseMatch sets the end to the zero date. Use
    // IsClaimable to ask whether a prize is waiting.
    return Timer::Get(enTimer::StarMatchEndTime).Ticks() < Timer::Now().Ticks();
}

bool StarMatchDialog::IsClaimable() { return IsInMatch() && IsFinished(); }

bool StarMatchDialog::IsMatchOngoing() { return IsInMatch() && !IsFinished(); }

bool StarMatchDialog::IsBot(const StarMatchRecord& record) {
    return record.userId && std::string_view(*record.userId).starts_with(BotPrefix);
}

int StarMatchDialog::BotGain(int count, int roll) {
    // With rolls spread evenly over 0 to 99, a single star brings a bot nothing in 60 cases, one
    // star in 20 and two in 20. For any other count it is one star in 20 cases, however large the
    // count.
    if (count == 1) return roll < 60 ? 0 : roll < 80 ? 1 : 2;
    return roll >= 80 ? 1 : 0;
}

int StarMatchDialog::BotCurveStars(int place, double days) {
    // Places beyond the curve have no target, so 0 leaves such a bot's stars as they are.
    if (place < 0 || place >= static_cast<int>(BotScoreCurve.size())) return 0;
    const double d = std::clamp(days, 0.0, static_cast<double>(PeriodDays));
    // Multiplied before the division, so whole days give whole shares exactly (one day of 6 is 2).
    return static_cast<int>(std::floor(d * BotScoreCurve[static_cast<size_t>(place)] / PeriodDays));
}

std::vector<StarMatchRecord> StarMatchDialog::Ranking() {
    std::vector<StarMatchRecord> list(Match().begin(), Match().end());
    SortByStars(list);
    return list;
}

void StarMatchDialog::CreateMatch() {
    // An unclaimed match also counts, so a new one cannot overwrite it before CloseMatch has run.
    if (IsInMatch()) return;
    const std::string id = AccountId();
    if (id.empty()) {
        DebugLog::LogWarning("no account id, no match", LogModule);
        return;
    }
    const AccountInfo& account = DataManager::Instance().GetAccountInfo();
    StarMatchList& list = Match();
    // The player is stored first, and the stable sort keeps that order on equal stars, so a new
    // match starts with the player on top.
    list.push_back({id, account.displayName.value_or(std::string()), 0});
    for (int i = 0; i < BotCount; ++i) {
        // Gives a number of four or five digits for the name, for example 0.5 gives 49999. Two
        // bots may draw the same one; their ids stay distinct because those use the index.
        const int number = static_cast<int>(engine::Random::Range(0.1f, 1.f) * 99999.f);
        list.push_back({std::string(BotPrefix) + std::to_string(i), std::string(BotNamePrefix) + std::to_string(number), 0});
    }
    SaveMatch();
    // The end is that of the current calendar period, not a full period from now, so a late joiner
    // gets a shorter match.
    Timer::Save(enTimer::StarMatchEndTime, StarMatchNextEndTime());
    Timer::Save(enTimer::StarMatchMyJoinTime, Timer::Now());
    DebugLog::Log("match until " + Timer::Get(enTimer::StarMatchEndTime).Text(), LogModule);
}

void StarMatchDialog::CloseMatch() {
    Match().clear();
    SaveMatch();
    Timer::Save(enTimer::StarMatchEndTime, Timer::Zero);
    DebugLog::Log("match closed", LogModule);
}

void StarMatchDialog::AdjustBotScore() {
    if (!IsInMatch()) return;
    const int64_t join = Timer::Get(enTimer::StarMatchMyJoinTime).Ticks();
    const int64_t now = Timer::Now().Ticks();
    // Time in the match as a fraction, so 36 hours give 1.5 days. If the join time is not in the
    // past, as after the clock was set back, the whole period is assumed.
    const double days = join < now ? static_cast<double>(now - join) / static_cast<double>(kTicksPerDay)
                                   : static_cast<double>(PeriodDays);
    StarMatchList& list = Match();
    // Sorts the stored list itself: a record's index is now its place, which selects its entry in
    // the curve.
    SortByStars(list);
    const size_t places = std::min(list.size(), BotScoreCurve.size());
    for (size_t p = 0; p < places; ++p) {
        StarMatchRecord& r = list[p];
        // The larger value wins, so a bot never loses stars here. The player uses up a place
        // without being changed: with the player first, the best bot follows the curve's second
        // entry.
        if (IsBot(r)) r.stars = std::max(r.stars, BotCurveStars(static_cast<int>(p), days));
    }
    for (const StarMatchRecord& r : list) {
        DebugLog::Log(LocManager::Format("---> {0} {1} {2}", r.userId.value_or(""), r.name.value_or(""), r.stars),
                      LogModule);
    }
    SaveMatch();
}

void StarMatchDialog::AddMyStars(int count) {
    if (count <= 0 || !IsMatchOngoing()) return;
    const std::string id = AccountId();
    StarMatchList& list = Match();
    // A record without a user id never equals the id, not even an empty one.
    auto mine = std::find_if(list.begin(), list.end(), [&](const StarMatchRecord& r) { return r.userId == id; });
    if (id.empty() || mine == list.end()) {
        DebugLog::LogWarning("the player is not in the match", LogModule);
        return;
    }
    for (StarMatchRecord& r : list) {
        if (&r == &*mine) {
            r.stars += count;
        } else {
            // Each other record rolls for itself, so one win can move the bots by different
            // amounts; a roll of 70 on a single star gives that bot one.
            r.stars += BotGain(count, engine::Random::Range(0, 100));
        }
    }
    SaveMatch();
}

// ---- the dialog ----

void StarMatchDialog::Awake() {
    UIDialog::Awake();
    // The stored handle prevents a second listener on a repeated Awake, and OnDestroy needs it to
    // remove the first.
    if (Button* b = m_startBtn.Get(); b && !m_startListener) {
        Ref<StarMatchDialog> self(this);
        m_startListener = b->onClick.Add([self] {
            if (self) self->On_ClickStart();
        });
    }
    if (GameObject* row = m_itemPrefab.Get()) row->SetActive(false);
}

void StarMatchDialog::OnEnable() {
    UIDialog::OnEnable();
    // The flag keeps Add and Remove in pairs, since both OnDisable and OnDestroy call StopTicking.
    if (!m_ticking) {
        EventBus::TimeTick.Add(this, &StarMatchDialog::OnTick);
        m_ticking = true;
    }
}

void StarMatchDialog::StopTicking() {
    if (m_ticking) EventBus::TimeTick.Remove(this, &StarMatchDialog::OnTick);
    m_ticking = false;
}

void StarMatchDialog::OnDisable() {
    StopTicking();
    UIDialog::OnDisable();
}

void StarMatchDialog::OnDestroy() {
    StopTicking();
    if (Button* b = m_startBtn.Get(); b && m_startListener) b->onClick.Remove(m_startListener);
    m_startListener = 0;
    UIDialog::OnDestroy();
}

void StarMatchDialog::Show() {
    UIDialog::Show();
    // Rows are made once per dialog object. A later Show refreshes them but neither re-sorts nor
    // adds any.
    if (m_grid && m_items.empty()) BuildRanking();
    RefreshDisplay();
}

void StarMatchDialog::BuildRanking() {
    GameObject* prefab = m_itemPrefab.Get();
    if (!prefab) return;
    // Has to come before Ranking, which copies the stars as they are at that moment.
    AdjustBotScore();
    const std::vector<StarMatchRecord> ranking = Ranking();
    for (size_t i = 0; i < ranking.size(); ++i) {
        GameObject& go = Instantiate(*prefab, &m_grid->transform());
        go.SetName("Row" + std::to_string(i));
        go.SetActive(true);
        auto* row = go.GetComponent<StarMatchUIItem>();
        if (!row) {
            DebugLog::LogError("the row template has no StarMatchUIItem", LogModule);
            Destroy(go);
            return;
        }
        row->SetData(this, static_cast<int>(i), ranking[i]);
        m_items.emplace_back(row);
    }
}

void StarMatchDialog::RefreshDisplay() {
    MetaText::Title(*this, enLanguage::KEY_STAR_MATCH);
    // Once NoInternet has run, its background and tip must survive later refreshes.
    if (!m_noInternet) {
        if (GameObject* bg = m_bg0.Get()) bg->SetActive(true);
        if (GameObject* bg = m_bg1.Get()) bg->SetActive(true);
        if (GameObject* off = m_noInternetObj.Get()) off->SetActive(false);
        MetaText::Line(m_tipText, LocManager::t(enLanguage::KEY_STAR_MATCH_INTRO));
    }
    MetaText::Caption(m_startText, enLanguage::KEY_PLAY);
    RefreshCountdown();
    for (const Ref<StarMatchUIItem>& row : m_items) {
        if (row) row->RefreshDisplay();
    }
}

void StarMatchDialog::RefreshCountdown() {
    engine::Text* label = m_endTimeText.Get();
    // Once the prize is being claimed the match is over; the dialog goes with the chest page.
    if (!label || m_claiming) return;
    if (IsClaimable()) {
        MetaText::Caption(m_endTimeText, enLanguage::KEY_MATCH_FINSHED);
    } else {
        // Counts down to the end of the current period, so it also has a value when the player has
        // not joined.
        const int64_t left = StarMatchNextEndTime().Ticks() - Timer::Now().Ticks();
        MetaText::Line(m_endTimeText, Timer::DurationToString(nrbf::TimeSpan{left}));
    }
    // The ranking's chests wake up when the period ends under the open dialog.
    for (const Ref<StarMatchUIItem>& row : m_items) {
        if (row) row->RefreshDisplay();
    }
}

void StarMatchDialog::NoInternet() {
    m_noInternet = true;
    if (GameObject* bg = m_bg0.Get()) bg->SetActive(false);
    if (GameObject* bg = m_bg1.Get()) bg->SetActive(false);
    if (GameObject* off = m_noInternetObj.Get()) off->SetActive(true);
    MetaText::Line(m_tipText, LocManager::t(enLanguage::KEY_NO_INTERNET_TIP));
    if (Button* b = m_startBtn.Get()) b->SetInteractable(false);
}

void StarMatchDialog::On_ClickStart() {
    if (m_noInternet || IsClosing()) return;
    UISound::Click();
    // Does nothing when a match already exists, so the same button also serves to play on.
    CreateMatch();
    Close();
    // Page 2 is the game: the hub plays the next level.
    EventBus::Navigate.Invoke(2, 0, 0);
}

void StarMatchDialog::ClaimChest(StarMatchUIItem& row, const Vector3& fromPos) {
    if (m_claiming || !IsClaimable()) return;
    // Set before the chest page is made, so a second tap on a chest cannot open another. It stays
    // set on success.
    m_claiming = true;
    Ref<StarMatchDialog> self(this);
    // The first callback needs no dialog, so the match is closed even if this one is gone; the
    // second checks the reference before using it.
    OpenChestPage* page = OpenChestPage::CreateChestPage(
        row.ChestId(), fromPos, 1.f, [] { CloseMatch(); },
        [self] {
            if (self) self->Close();
        });
    if (page) return;
    DebugLog::LogError("no chest page for chest " + std::to_string(row.ChestId()), LogModule);
    // With no page opened, the match is still there and the chest can be tapped again.
    m_claiming = false;
}
