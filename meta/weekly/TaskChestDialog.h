// The weekly task dialog: the current task with its reward, bar and count, the time left until the
// ladder restarts on Monday, and the whole ladder as rows (TaskCell), climbing from the first task at
// the bottom, scrolled to where the player is.
#pragma once

#include "config/ConfigItems.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"
#include "ui/UIItemCount.h"

#include <chrono>
#include <optional>

// One task of the ladder: its number, how many items it asks for, its reward, a tick once done, a lock
// while ahead, and the highlight on both sides for the current one.
class TaskCell : public engine::Component {
public:
    // ---- template-set ----
    engine::Ref<engine::Text> m_numberText;
    engine::Ref<engine::Text> m_targetText;  // optional: "×20"
    engine::Ref<UIItemCount> m_rewardItem;
    engine::Ref<engine::Image> m_leftRect;
    engine::Ref<engine::Image> m_rightRect;
    engine::Ref<engine::GameObject> m_tick;
    engine::Ref<engine::GameObject> m_lock;
    std::string m_highlight;  // the current row's picture on both sides
    engine::Color m_highlightColor = engine::Color::White();

    void Init(const WeeklyTaskItem& task, int index, int activeIndex);
    const char* TypeName() const override { return "TaskCell"; }
};

class TaskChestDialog : public UIDialog {
public:
    // ---- template-set ----
    engine::Ref<engine::Image> m_collectIcon;
    engine::Ref<UIItemCount> m_rewardItem;
    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Text> m_finishedText;
    engine::Ref<engine::Text> m_counterText;
    engine::Ref<engine::Text> m_timerText;
    engine::Ref<engine::ScrollRect> m_scroll;
    engine::Ref<engine::Transform> m_listParent;
    engine::Ref<engine::GameObject> m_rowTemplate;  // inactive in the template

    // The ladder's place as an entry knows it (ahead of what is stored while it pays out); without
    // it the dialog shows the stored "TaskIndex" and "TaskProgress".
    void SetState(int taskIndex, int progress);

    void Show() override;
    using UIDialog::Show;
    void RefreshDisplay() override;
    void OnEnable() override;
    void OnDisable() override;
    const char* TypeName() const override { return "TaskChestDialog"; }

    // The rows made for the ladder, in order.
    std::vector<engine::Ref<TaskCell>> m_rows;

private:
    void OnTick(std::chrono::system_clock::time_point);
    void RefreshTimer();
    void BuildRows(int activeIndex);
    std::optional<std::pair<int, int>> m_state;
    bool m_ticking = false;
};
