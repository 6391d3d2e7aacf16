/*
 * Turns collected items into ladder progress, waiting rewards and what the entry shows. Init loads
 * the stored ladder, unpaid rewards and pending delta; CheckDeltaAnimation sends the delta through
 * FlyAward into AddProgress, and Popup pays what Earn has gathered. The carry-over is worked out
 * in WeeklyTasks, and the state is advanced and stored before AnimateProgress plays it, so the
 * animation is display only. A pending item sits in m_deltaCount while it waits and in m_inFlight
 * while it flies, and joins the ladder when it lands.
 */
#include "meta/weekly/TaskChestEntry.h"

#include "config/LocManager.h"
#include "config/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "meta/MetaText.h"
#include "meta/chest/ChestDraw.h"
#include "meta/chest/GetRewardPage.h"
#include "meta/weekly/TaskChestDialog.h"
#include "meta/weekly/WeeklyTasks.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/Timer.h"
#include "ui/MessageBox.h"
#include "ui/ParticleEffect.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"
#include "ui/UIText.h"

#include <algorithm>
#include <utility>

using namespace engine;

namespace {
constexpr const char* kTaskModule = "TaskChestEntry";

// "Sprite/ui2/cup.svg" as the sprite cache names it: "ui2/cup".
std::string TaskSpriteName(std::string path) {
    if (path.rfind("Sprite/", 0) == 0) path.erase(0, 7);
    // The dot must come after the last slash, so a dot in a folder name stays: "ui2.x/cup" is left
    // whole.
    if (const auto dot = path.rfind('.'); dot != std::string::npos && dot > path.rfind('/')) path.erase(dot);
    return path;
}

int TaskPlayerLevel() { return DataManager::Instance().GetProfile().level; }

std::string TaskUnlockAtLevelText() {
    return LocManager::Format(LocManager::t(enLanguage::KEY_UNLOCK_AT_LEVEL), WeeklyTasks::OpenLevel);
}

// Returns the box filled but not yet shown, or null when there is none; an object without a
// MessageBox is destroyed here, so the caller has nothing to tidy up.
MessageBox* OpenTaskSimpleDialog(const std::string& text) {
    GameObject* go = UIPage::CreateFromPrefab(TaskChestEntry::SimpleDialogName, true);
    MessageBox* box = go ? go->GetComponent<MessageBox>() : nullptr;
    if (!box) {
        DebugLog::LogError(std::string("no message box in ") + TaskChestEntry::SimpleDialogName, kTaskModule);
        if (go) engine::Destroy(*go);
        return nullptr;
    }
    box->UIDialog::SetText(UIText::ToUpper(LocManager::t(enLanguage::KEY_WEEKLY_TASK)), text);
    return box;
}
}  // namespace

bool TaskChestEntry::Finished() { return WeeklyTasks::Finished(); }

// Null means the index lies outside m_tasks: the ladder is done, or the list is empty because Init
// does not fill it for a locked entry.
const WeeklyTaskItem* TaskChestEntry::CurrentTask() const {
    if (m_taskIndex < 0 || m_taskIndex >= static_cast<int>(m_tasks.size())) return nullptr;
    return &m_tasks[static_cast<size_t>(m_taskIndex)];
}

int TaskChestEntry::GetFullCount() const {
    const WeeklyTaskItem* task = CurrentTask();
    return task ? task->mTargetCount : WeeklyTasks::NoTaskTarget;
}

void TaskChestEntry::Awake() {
    m_timeCountDown = true;
}

// Leaves the entry in one of three states: open with a current task, finished (m_opened false,
// m_finished true) or locked (both false). Unpaid rewards are read back before the level is looked
// at, so they are owed in all three.
void TaskChestEntry::Init() {
    m_opened = WeeklyTasks::IsOpen(TaskPlayerLevel());
    m_finished = false;
    m_rewards = ItemCount::ParseList(PrefStore::Instance().GetString(WeeklyTasks::RewardsKey, ""));
    m_rewardsClaimed = false;
    if (m_opened) {
        // The weekly reset must come before the index and progress are read, or the entry would
        // carry last week's place into the new week.
        WeeklyTasks::NewWeekCheckReset();
        m_tasks = WeeklyTasks::Tasks();
        m_collectId = LocalSettings::TaskCollect();
        m_taskIndex = LocalSettings::TaskIndex();
        m_progress = std::max(LocalSettings::TaskProgress(), 0);
        // With a target of 20 and 25 stored, a delta of 0 is enough to move on one task and keep
        // 5.
        if (const WeeklyTaskItem* task = CurrentTask(); task && m_progress >= task->mTargetCount) {
            // Stored at or past its target (a table that changed, a lost payout): settle it now.
            WeeklyTasks::Advance a = WeeklyTasks::RewardsFromProgressDelta(m_tasks, m_taskIndex, m_progress, 0);
            Earn(std::move(a.rewards));
            m_taskIndex = a.index;
            m_progress = a.progress;
            WeeklyTasks::SaveLadder(m_taskIndex, m_progress);
        }
        if (!CurrentTask()) {
            m_opened = false;
            m_finished = true;
        }
    }
    CounterChestEntry::Init();
    m_deltaCount = m_deltaName.empty() ? 0 : PrefStore::Instance().GetInt(m_deltaName, 0);
    if (m_opened) UpdateProgress(m_progress, false, {});
}

// PayRewards leaves the paid list in m_rewards and raises m_rewardsClaimed, so the next new reward
// must drop that list first or it would be paid again. The whole unpaid list is stored, because
// Init restores m_rewards from this one string.
void TaskChestEntry::Earn(std::vector<ItemCount> rewards) {
    if (rewards.empty()) return;
    if (m_rewardsClaimed) {
        m_rewards.clear();
        m_rewardsClaimed = false;
    }
    m_rewards.insert(m_rewards.end(), rewards.begin(), rewards.end());
    PrefStore::Instance().SetString(WeeklyTasks::RewardsKey, ItemCount::FormatList(m_rewards));
}

void TaskChestEntry::RefreshDisplay() {
    if (GameObject* v = m_openedView.Get()) v->SetActive(m_opened);
    if (GameObject* v = m_notOpenedView.Get()) v->SetActive(!m_opened);
    if (m_opened) {
        MetaText::Line(m_timerText, WeeklyTasks::CountdownText(Timer::Now()));
    } else {
        MetaText::Line(m_notOpenedText, m_finished ? UIText::ToUpper(LocManager::t(enLanguage::KEY_ALL_TASKS_COMPLETED))
                                                   : UIText::ToUpper(TaskUnlockAtLevelText()));
    }
    if (m_text) MetaText::Caption(m_text, enLanguage::KEY_WEEKLY_TASK);
}

// Sets the widgets at once, whatever the animate argument says. Without a current task they stay
// as they are, but the callback still runs so a waiting caller goes on.
void TaskChestEntry::UpdateProgress(int count, bool, std::function<void()> callback) {
    if (const WeeklyTaskItem* task = m_opened ? CurrentTask() : nullptr) {
        // At least 1, so the fill below never divides by zero; 5 of 20 gives 0.25.
        const int target = std::max(task->mTargetCount, 1);
        if (AnimatedNumber* n = m_counter.Get()) n->SetValue(count);
        if (Slider* s = m_slider.Get()) s->SetValueWithoutNotify(std::clamp(static_cast<float>(count) / target, 0.f, 1.f));
        MetaText::Line(m_totalText, " / " + std::to_string(task->mTargetCount));
        if (UIItemCount* item = m_rewardItem.Get()) item->Init(WeeklyTasks::FirstReward(*task));
    }
    if (callback) callback();
}

void TaskChestEntry::BecomeFinished() {
    m_opened = false;
    m_finished = true;
    RefreshDisplay();
}

// Advances and stores the ladder before showing it, so progress does not depend on the animation.
// The callback runs at once when nothing is played, otherwise at the end of AnimateProgress.
void TaskChestEntry::AddProgress(int count, bool animate, std::function<void()> callback) {
    // FlyAward also comes here without a flight, with a count that was never put in m_inFlight;
    // the floor of 0 keeps that from going negative.
    m_inFlight = std::max(m_inFlight - count, 0);
    if (m_anim.IsValid()) StopCoroutine(m_anim);
    m_anim = {};
    const int fromIndex = m_taskIndex, fromProgress = m_progress;
    WeeklyTasks::Advance a = WeeklyTasks::RewardsFromProgressDelta(m_tasks, m_taskIndex, m_progress, count);
    Earn(std::move(a.rewards));
    m_taskIndex = a.index;
    m_progress = a.progress;
    // Stored as it lands: a delta still waiting to fly stays in its preference, the one that landed
    // leaves it now, together with the ladder it moved.
    WeeklyTasks::SaveLadder(m_taskIndex, m_progress);
    if (!m_deltaName.empty()) PrefStore::Instance().SetInt(m_deltaName, m_deltaCount);
    if (!animate || !m_opened || !gameObject().activeInHierarchy()) {
        if (CurrentTask()) UpdateProgress(m_progress, false, {});
        else BecomeFinished();
        if (callback) callback();
        return;
    }
    m_anim = StartCoroutine(AnimateProgress(fromIndex, fromProgress, m_taskIndex, m_progress, std::move(callback)));
}

// Plays one round for each completed task, then the rise to the new progress. Moving on two tasks
// takes two rounds of two StepSeconds waits and one last wait, 2.5 s in all. m_taskIndex already
// holds the end place, so the loop reads the passed tasks by its own index.
Coroutine TaskChestEntry::AnimateProgress(int fromIndex, int fromProgress, int toIndex, int toProgress,
                                          std::function<void()> callback) {
    Slider* slider = m_slider.Get();
    for (int i = fromIndex; i < toIndex && i < static_cast<int>(m_tasks.size()); ++i) {
        const WeeklyTaskItem& task = m_tasks[static_cast<size_t>(i)];
        if (AnimatedNumber* n = m_counter.Get()) n->Animate(task.mTargetCount, StepSeconds);
        if (slider) DOTween::To([slider] { return slider->value(); }, [slider](float v) { slider->SetValueWithoutNotify(v); }, 1.f, StepSeconds).SetTarget(*slider);
        co_await Wait::Seconds(StepSeconds);
        if (UIItemCount* item = m_rewardItem.Get()) ParticleEffect::HitGlow(item->transform().position(), &EffectParent());
        co_await Wait::Seconds(StepSeconds);
        // The last task of the ladder has nothing coming in after it; CurrentTask is null below,
        // which leads to BecomeFinished.
        if (i + 1 >= static_cast<int>(m_tasks.size())) break;
        const WeeklyTaskItem& next = m_tasks[static_cast<size_t>(i + 1)];
        if (slider) slider->SetValueWithoutNotify(0.f);
        if (AnimatedNumber* n = m_counter.Get()) n->SetValue(0);
        MetaText::Line(m_totalText, " / " + std::to_string(next.mTargetCount));
        if (UIItemCount* item = m_rewardItem.Get()) {
            item->Init(WeeklyTasks::FirstReward(next));
            item->transform().SetLocalScale(Vector3(0.f));
            item->transform().DOScale(1.f, RewardGrowSeconds).SetEase(Ease::OutBack, 2.f);
        }
    }
    (void)fromProgress;
    if (const WeeklyTaskItem* task = CurrentTask(); task && toIndex < static_cast<int>(m_tasks.size())) {
        if (AnimatedNumber* n = m_counter.Get()) n->Animate(toProgress, StepSeconds);
        const float fill = std::clamp(static_cast<float>(toProgress) / std::max(task->mTargetCount, 1), 0.f, 1.f);
        if (slider) DOTween::To([slider] { return slider->value(); }, [slider](float v) { slider->SetValueWithoutNotify(v); }, fill, StepSeconds).SetTarget(*slider);
    } else {
        BecomeFinished();
    }
    co_await Wait::Seconds(StepSeconds);
    // Cleared before the callback, which may add progress again and must not find the handle of a
    // coroutine that is ending.
    m_anim = {};
    if (callback) callback();
}

void TaskChestEntry::FlyAward(int count, const Vector3& fromPos, std::function<void()> callback) {
    (void)fromPos;  // the flight always starts in the middle of the screen
    // A ladder that is locked or done for the week has nothing to collect into.
    if (count <= 0 || !m_opened) {
        if (callback) callback();
        return;
    }
    Image* target = m_collectIcon.Get();
    UIItemCount* item = UIItemCount::Create(&EffectParent());
    if (!item || !target) {
        if (item) Destroy(item->gameObject());
        AddProgress(count, true, std::move(callback));
        return;
    }
    // Until they land these items are in neither m_deltaCount nor m_progress; this count lets
    // FoldPending include them.
    m_inFlight += count;
    Vector3 origin(0.f);
    if (Canvas* canvas = gameObject().GetComponentInParent<Canvas>(); canvas && canvas->rootCanvas()) {
        origin = canvas->rootCanvas()->transform().position();
    }
    item->Init(SpriteManager::GetSprite(TaskSpriteName(target->sprite())), "\u00D7" + std::to_string(count));
    Transform& t = item->transform();
    t.SetPosition(origin);
    t.SetLocalScale(Vector3(0.f));
    ParticleEffect::HitGlow(origin, &EffectParent());
    // The entry may go before the landing, so the callback holds Refs and asks them again instead
    // of keeping bare pointers.
    Ref<TaskChestEntry> self(this);
    Ref<GameObject> flyer(&item->gameObject());
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    // Grows for 0.3 s, holds for 0.3 s and flies for 0.5 s, so the count is added after 1.1 s. The
    // icon's position is read now; an icon that moves meanwhile is not followed.
    DOTween::Sequence()
        .Append(t.DOScale(1.f, 0.3f).SetEase(Ease::OutBack, 2.f))
        .AppendInterval(0.3f)
        .Append(t.DOMove(target->transform().position(), 0.5f).SetEase(Ease::InBack))
        .AppendCallback([self, flyer, count, done] {
            if (GameObject* f = flyer.Get()) Destroy(*f);
            TaskChestEntry* e = self.Get();
            if (!e) return;  // the entry paid the flight when it went
            AudioManager::PlaySfx("ui_starHit", 0.7f);
            if (Image* icon = e->m_collectIcon.Get()) ParticleEffect::HitGlow(icon->transform().position(), &e->EffectParent());
            e->AddProgress(count, true, *done);
        })
        .SetTarget(item->gameObject());
}

void TaskChestEntry::CheckDeltaAnimation(std::function<void()> callback) {
    if (!gameObject().activeInHierarchy() || !m_enableDeltaFly || m_deltaCount <= 0 || !m_opened) {
        if (callback) callback();
        return;
    }
    UISound::Play("show");
    const int count = m_deltaCount;
    // Emptied before the flight so a second call does not fly the same items. The stored delta
    // stays until AddProgress rewrites it, so a game closed in between finds them again.
    m_deltaCount = 0;
    FlyAward(count, Vector3(0.f), std::move(callback));
}

bool TaskChestEntry::CheckPopup() {
    // Rewards the entry already earned are owed too, whatever the counts say now.
    m_hasPopup = gameObject().activeInHierarchy() &&
                 (WeeklyTasks::PopupDue(m_tasks, TaskPlayerLevel(), m_taskIndex, m_progress, m_deltaCount) || IsClaimable());
    return m_hasPopup;
}

// Settles without any display. With 17 of 20 done, 3 waiting and 2 flying make 22, which completes
// the task and carries 2 over. Both counts are zeroed first, so a second call finds nothing
// pending.
void TaskChestEntry::FoldPending() {
    const int pending = m_deltaCount + m_inFlight;
    m_deltaCount = 0;
    m_inFlight = 0;
    if (pending <= 0) return;
    WeeklyTasks::Advance a = WeeklyTasks::RewardsFromProgressDelta(m_tasks, m_taskIndex, m_progress, pending);
    Earn(std::move(a.rewards));
    m_taskIndex = a.index;
    m_progress = a.progress;
    SaveTaskState();
}

// Clears the delta under WeeklyTasks::DeltaName and under the entry's own m_deltaName. Fold a
// waiting delta in before calling this, because it is dropped here.
void TaskChestEntry::SaveTaskState() {
    WeeklyTasks::SaveState(m_taskIndex, m_progress);
    m_deltaCount = 0;
    if (!m_deltaName.empty()) PrefStore::Instance().SetInt(m_deltaName, 0);
}

// The flag makes IsClaimable false, so a later call pays nothing until Earn adds more. The stored
// string is emptied as well, or the next Init would bring the paid rewards back.
void TaskChestEntry::PayRewards() {
    if (!IsClaimable()) return;
    ChestDraw::Credit(m_rewards);
    m_rewardsClaimed = true;
    PrefStore::Instance().SetString(WeeklyTasks::RewardsKey, "");
}

// Shows the introduction or pays out, not both in one call. The introduction is marked as seen
// before its box is made, so if the box fails the code goes on to the payout and does not try
// again next time.
void TaskChestEntry::Popup(std::function<void()> callback) {
    if (WeeklyTasks::IntroductionDue(TaskPlayerLevel())) {
        PrefStore::Instance().SetInt(WeeklyTasks::OpenTipKey(), 1);
        if (MessageBox* box = OpenTaskSimpleDialog(LocManager::t(enLanguage::KEY_UNLOCK_WEEKLY_TASK))) {
            Ref<TaskChestEntry> self(this);
            box->SetCallback(0, LocManager::t(enLanguage::KEY_CONTINUE), [self, callback] {
                if (TaskChestEntry* e = self.Get()) e->On_OpenDialog();
                if (callback) callback();
            });
            box->Popup();
            return;
        }
    }
    FoldPending();
    if (!IsClaimable()) {
        SaveTaskState();
        if (callback) callback();
        return;
    }
    const std::string title = LocManager::t(enLanguage::KEY_WEEKLY_TASK) + "\n" + LocManager::t(enLanguage::KEY_REWARD);
    Ref<TaskChestEntry> self(this);
    // The first callback pays and stores, and the second hands control back after
    // PayCallbackDelay. It needs nothing from the entry, so it works even when the entry is gone.
    GetRewardPage* page = GetRewardPage::CreateGetRewardPage(
        m_rewards, title,
        [self] {
            if (TaskChestEntry* e = self.Get()) {
                e->PayRewards();
                e->SaveTaskState();
            }
        },
        [callback] {
            if (callback) DOVirtual::DelayedCall(PayCallbackDelay, callback);
        });
    if (!page) {
        // No page to show them on: paid all the same.
        PayRewards();
        SaveTaskState();
        if (callback) callback();
    }
}

void TaskChestEntry::ClaimDeltaReward() {
    FoldPending();
    PayRewards();
    // Init reads the index and progress only when the ladder is open to the player, so for a
    // locked entry this step clears the delta and writes no ladder.
    if (m_opened || m_finished) SaveTaskState();
    else if (!m_deltaName.empty()) PrefStore::Instance().SetInt(m_deltaName, 0);
}

void TaskChestEntry::OpenChestPopup(std::function<void()> callback) { Popup(std::move(callback)); }

void TaskChestEntry::QuietClaim() { PayRewards(); }

void TaskChestEntry::On_OpenDialog() {
    if (GameObject* go = UIPage::CreateFromPrefab(DialogName, true)) {
        if (auto* dlg = go->GetComponent<TaskChestDialog>()) {
            dlg->SetState(m_taskIndex, m_progress);
            dlg->Popup();
        }
    }
}

void TaskChestEntry::ShowUnlockMessage() {
    if (MessageBox* box = OpenTaskSimpleDialog(TaskUnlockAtLevelText())) {
        box->SetCallback(0, LocManager::t(enLanguage::KEY_OK), [] {});
        box->Popup();
    }
}

void TaskChestEntry::On_Click() {
    UISound::Click();
    if (m_opened || m_finished) On_OpenDialog();
    else ShowUnlockMessage();
}

void TaskChestEntry::OnDestroy() {
    if (m_anim.IsValid()) StopCoroutine(m_anim);
    m_anim = {};
    CounterChestEntry::OnDestroy();
}
