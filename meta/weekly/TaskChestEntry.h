// The weekly task entry on the hub: the current task of the ladder with its reward, a bar and a counter
// of the items collected towards it, and the time left until the ladder restarts on Monday. Below the
// opening level it shows when it unlocks, and once the ladder is done, that every task is completed.
//
// Items come in through the delta preference (WeeklyTasks::DeltaName) and through reward flights of
// the entry's item: each addition is carried over from task to task at once, and the rewards of the
// tasks it completes wait in the entry until its popup pays them (or the entry goes, which pays them
// quietly). Each addition is stored at once ("TaskIndex", "TaskProgress", the delta cleared) with the
// rewards it earned ("TaskChestRewards"), so a hub shown again or a game closed before the payout
// neither counts the same items twice nor loses what they earned.
#pragma once

#include "config/ConfigItems.h"
#include "engine/core/Coroutine.h"
#include "engine/ui/Slider.h"
#include "ui/AnimatedNumber.h"
#include "ui/CounterChestEntry.h"
#include "ui/UIItemCount.h"

#include <functional>
#include <vector>

class TaskChestEntry : public CounterChestEntry {
public:
    static constexpr const char* TemplateName = "Entry/TaskChestEntry";
    static constexpr const char* DialogName = "TaskChestDialog";
    static constexpr const char* SimpleDialogName = "TaskChestSimpleDialog";
    static constexpr float StepSeconds = 0.5f;
    static constexpr float RewardGrowSeconds = 0.3f;
    static constexpr float PayCallbackDelay = 1.5f;

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_openedView;
    engine::Ref<engine::GameObject> m_notOpenedView;
    engine::Ref<engine::Text> m_notOpenedText;
    engine::Ref<engine::Image> m_collectIcon;
    engine::Ref<UIItemCount> m_rewardItem;
    engine::Ref<engine::Slider> m_slider;
    engine::Ref<AnimatedNumber> m_counter;
    engine::Ref<engine::Text> m_totalText;
    engine::Ref<engine::Text> m_timerText;

    // ---- state ----
    std::vector<WeeklyTaskItem> m_tasks;
    int m_collectId = 0;
    int m_taskIndex = 0;
    int m_progress = 0;
    bool m_opened = false;
    bool m_finished = false;
    std::vector<ItemCount> m_rewards;  // earned and not yet paid
    bool m_rewardsClaimed = false;

    static bool Finished();

    const WeeklyTaskItem* CurrentTask() const;

    void Awake() override;
    void Init() override;
    void RefreshDisplay() override;
    // The counter, bar, total and reward of the current task at `count`, then the callback.
    void UpdateProgress(int count, bool animate, std::function<void()> callback = {}) override;
    // Adds collected items: carried over at once; with `animate` the entry plays each completed task
    // filling up and the next one coming in, else it just shows where the ladder stands.
    void AddProgress(int count, bool animate, std::function<void()> callback);
    // A reward item with the collect picture and "×count" grows in the middle of the screen and flies
    // onto the collect picture; then the count is added with its animation.
    void FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) override;
    void CheckDeltaAnimation(std::function<void()> callback) override;
    bool CheckPopup() override;
    void Popup(std::function<void()> callback) override;
    void ClaimDeltaReward() override;
    void On_Click() override;
    // Pops up the task dialog at the ladder's place as the entry knows it.
    void On_OpenDialog();
    void OnDestroy() override;

    bool IsClaimable() override { return !m_rewards.empty() && !m_rewardsClaimed; }
    int GetCurrentCount() const override { return m_progress + m_deltaCount; }
    int GetFullCount() const override;
    int GetLastCount() const override { return m_progress; }

    const char* TypeName() const override { return "TaskChestEntry"; }

protected:
    void OpenChestPopup(std::function<void()> callback) override;
    void QuietClaim() override;

private:
    // The pending delta and any flight still on its way join the ladder now.
    void FoldPending();
    void Earn(std::vector<ItemCount> rewards);
    void PayRewards();
    void SaveTaskState();
    void BecomeFinished();
    engine::Coroutine AnimateProgress(int fromIndex, int fromProgress, int toIndex, int toProgress,
                                      std::function<void()> callback);
    static void ShowUnlockMessage();

    engine::CoroutineHandle m_anim;
    int m_inFlight = 0;  // items flying in that are not yet added
};
