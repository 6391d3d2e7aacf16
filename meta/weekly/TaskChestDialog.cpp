/*
 * Shows the weekly tasks as a ladder, with the current task's progress and a countdown above it.
 * RefreshDisplay takes the task index and progress from m_state if SetState has supplied them,
 * otherwise from LocalSettings, then rebuilds all rows. While the dialog is enabled, the time tick
 * rewrites just the countdown, which leaves the rows and the scroll position alone.
 */
#include "meta/weekly/TaskChestDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "meta/MetaText.h"
#include "meta/weekly/WeeklyTasks.h"
#include "persistence/LocalSettings.h"
#include "shell/EventBus.h"
#include "shell/managers/Timer.h"
#include "ui/UIText.h"

#include <algorithm>

using namespace engine;

// The row's look follows from its index against the active one. With activeIndex 2, rows 0 and 1
// show a tick and no reward, row 2 shows its reward and the highlight, and rows from 3 on show
// reward and lock. The highlight is never undone here, so Init counts on a freshly made row.
void TaskCell::Init(const WeeklyTaskItem& task, int index, int activeIndex) {
    MetaText::Line(m_numberText, std::to_string(index + 1));
    MetaText::Line(m_targetText, "\u00D7" + std::to_string(task.mTargetCount));
    if (UIItemCount* item = m_rewardItem.Get()) {
        item->Init(WeeklyTasks::FirstReward(task));
        item->gameObject().SetActive(index >= activeIndex);
    }
    if (GameObject* lock = m_lock.Get()) lock->SetActive(index > activeIndex);
    if (GameObject* tick = m_tick.Get()) tick->SetActive(index < activeIndex);
    if (index == activeIndex) {
        for (Image* side : {m_leftRect.Get(), m_rightRect.Get()}) {
            if (!side) continue;
            if (!m_highlight.empty()) side->SetSprite(m_highlight);
            side->SetColor(m_highlightColor);
        }
    }
}

// While the dialog is inactive the values are just kept; the next Show draws them.
void TaskChestDialog::SetState(int taskIndex, int progress) {
    m_state = std::make_pair(taskIndex, progress);
    if (gameObject().activeInHierarchy()) RefreshDisplay();
}

void TaskChestDialog::OnEnable() {
    UIDialog::OnEnable();
    // m_ticking keeps the subscription single and lets OnDisable remove just what was added.
    if (!m_ticking) {
        EventBus::TimeTick.Add(this, &TaskChestDialog::OnTick);
        m_ticking = true;
    }
}

void TaskChestDialog::OnDisable() {
    if (m_ticking) EventBus::TimeTick.Remove(this, &TaskChestDialog::OnTick);
    m_ticking = false;
    UIDialog::OnDisable();
}

void TaskChestDialog::OnTick(std::chrono::system_clock::time_point) { RefreshTimer(); }

void TaskChestDialog::RefreshTimer() { MetaText::Line(m_timerText, WeeklyTasks::CountdownText(Timer::Now())); }

void TaskChestDialog::Show() {
    UIDialog::Show();
    RefreshDisplay();
}

void TaskChestDialog::RefreshDisplay() {
    MetaText::Title(*this, enLanguage::KEY_WEEKLY_TASK);
    const auto& tasks = WeeklyTasks::Tasks();
    const int index = m_state ? m_state->first : LocalSettings::TaskIndex();
    const int progress = std::max(m_state ? m_state->second : LocalSettings::TaskProgress(), 0);
    // An index past the last task means that all are done: with 10 tasks, index 10 hides slider
    // and counter and shows the finished text.
    const bool valid = index >= 0 && index < static_cast<int>(tasks.size());
    if (Slider* s = m_slider.Get()) s->gameObject().SetActive(valid);
    if (engine::Text* t = m_counterText.Get()) t->gameObject().SetActive(valid);
    if (engine::Text* t = m_finishedText.Get()) t->gameObject().SetActive(!valid);
    if (valid) {
        const WeeklyTaskItem& task = tasks[static_cast<size_t>(index)];
        if (Slider* s = m_slider.Get()) {
            // Progress 7 of 10 gives 0.7 and 12 of 10 is held at 1; a target of 0 is divided as 1.
            // The counter text below shows the unclamped number.
            s->SetValueWithoutNotify(std::clamp(static_cast<float>(progress) / std::max(task.mTargetCount, 1), 0.f, 1.f));
        }
        MetaText::Line(m_counterText, LocManager::Format("{0} / {1}", progress, task.mTargetCount));
        if (UIItemCount* item = m_rewardItem.Get()) item->Init(WeeklyTasks::FirstReward(task));
    } else {
        MetaText::Caption(m_finishedText, enLanguage::KEY_ALL_TASKS_COMPLETED);
    }
    if (UIItemCount* item = m_rewardItem.Get()) item->gameObject().SetActive(valid);
    RefreshTimer();
    // The index goes in even when it is out of range: one past the end ticks every row and
    // highlights none.
    BuildRows(index);
    // The check for an empty list also keeps the division below from dividing by zero. Index 3 of
    // 10 scrolls to 0.3, and a finished ladder to 1.
    if (ScrollRect* scroll = m_scroll.Get(); scroll && !tasks.empty()) {
        // The rows were just made: lay them out first, so the position lands on the real content.
        if (auto* content = m_listParent ? dynamic_cast<RectTransform*>(m_listParent.Get()) : nullptr) {
            LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        }
        // 0 is the bottom of the ladder, 1 its top: the current task comes into view.
        scroll->SetVerticalNormalizedPosition(
            std::clamp(static_cast<float>(index) / static_cast<float>(tasks.size()), 0.f, 1.f));
    }
}

void TaskChestDialog::BuildRows(int activeIndex) {
    for (auto& row : m_rows) {
        if (TaskCell* cell = row.Get()) Destroy(cell->gameObject());
    }
    m_rows.clear();
    GameObject* prefab = m_rowTemplate.Get();
    Transform* parent = m_listParent.Get();
    // Checked after the old rows are gone, so a missing template or parent leaves the ladder empty
    // instead of outdated.
    if (!prefab || !parent) return;
    const auto& tasks = WeeklyTasks::Tasks();
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i) {
        GameObject& go = Instantiate(*prefab, parent);
        // The ladder climbs: the first task at the bottom, each next one above it.
        go.transform().SetAsFirstSibling();
        // The copy takes over the template's active flag, so a template kept inactive still yields
        // visible rows.
        go.SetActive(true);
        if (TaskCell* cell = go.GetComponent<TaskCell>()) {
            cell->Init(tasks[static_cast<size_t>(i)], i, activeIndex);
            m_rows.emplace_back(cell);
        }
    }
}
