/*
 * Starts the win counter, then ties field names to member pointers so that values stored in
 * templates can reach the C++ members. The two dialogs also take in UIDialog's fields through
 * Inherit; the other components offer just the names in their own lists. A field's name string and
 * its member pointer are separate, so renaming a member in C++ does not require changing the
 * templates, while changing the string does.
 */
#include "meta/weekly/RegisterWeeklyComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "meta/gift/DailyGiftDialog.h"
#include "meta/gift/DailyGiftEntry.h"
#include "meta/weekly/TaskChestDialog.h"
#include "meta/weekly/TaskChestEntry.h"
#include "meta/weekly/WeeklyTaskProgress.h"

using namespace engine::registration;

// Has to run before a template that uses one of these components is instantiated.
void RegisterWeeklyComponents() {
    // The counter is not among the components registered below, so it needs its own call here.
    WeeklyTaskProgress::Install();
    // There is no Inherit in this call, so general entry fields such as m_icon and m_text are
    // spelled out next to the task ones. A new template-set member needs its own line here.
    REGISTER_COMPONENT(TaskChestEntry,
                       Field("m_icon", &TaskChestEntry::m_icon),
                       Field("m_text", &TaskChestEntry::m_text),
                       Field("m_timeCountDown", &TaskChestEntry::m_timeCountDown),
                       Field("m_itemId", &TaskChestEntry::m_itemId),
                       Field("m_flyMax", &TaskChestEntry::m_flyMax),
                       Field("m_sprite", &TaskChestEntry::m_sprite),
                       Field("m_audio", &TaskChestEntry::m_audio),
                       Field("m_enableFlyReceiver", &TaskChestEntry::m_enableFlyReceiver),
                       Field("m_enableDeltaFly", &TaskChestEntry::m_enableDeltaFly),
                       Field("m_deltaName", &TaskChestEntry::m_deltaName),
                       Field("m_openedView", &TaskChestEntry::m_openedView),
                       Field("m_notOpenedView", &TaskChestEntry::m_notOpenedView),
                       Field("m_notOpenedText", &TaskChestEntry::m_notOpenedText),
                       Field("m_collectIcon", &TaskChestEntry::m_collectIcon),
                       Field("m_rewardItem", &TaskChestEntry::m_rewardItem),
                       Field("m_slider", &TaskChestEntry::m_slider),
                       Field("m_counter", &TaskChestEntry::m_counter),
                       Field("m_totalText", &TaskChestEntry::m_totalText),
                       Field("m_timerText", &TaskChestEntry::m_timerText));
    // The row of the task ladder. TaskChestDialog::BuildRows looks for this component on each copy
    // of its row template and fills the row only if it finds one. m_highlight may stay empty: the
    // current row then keeps its side sprites and takes just m_highlightColor.
    REGISTER_COMPONENT(TaskCell,
                       Field("m_numberText", &TaskCell::m_numberText),
                       Field("m_targetText", &TaskCell::m_targetText),
                       Field("m_rewardItem", &TaskCell::m_rewardItem),
                       Field("m_leftRect", &TaskCell::m_leftRect),
                       Field("m_rightRect", &TaskCell::m_rightRect),
                       Field("m_tick", &TaskCell::m_tick),
                       Field("m_lock", &TaskCell::m_lock),
                       Field("m_highlight", &TaskCell::m_highlight),
                       Field("m_highlightColor", &TaskCell::m_highlightColor));
    // Inherit adds the fields of UIDialog to the ones listed. m_listParent and m_rowTemplate
    // belong together: if either is unset, BuildRows makes no rows.
    REGISTER_COMPONENT(TaskChestDialog, Inherit<UIDialog>(),
                       Field("m_collectIcon", &TaskChestDialog::m_collectIcon),
                       Field("m_rewardItem", &TaskChestDialog::m_rewardItem),
                       Field("m_slider", &TaskChestDialog::m_slider),
                       Field("m_finishedText", &TaskChestDialog::m_finishedText),
                       Field("m_counterText", &TaskChestDialog::m_counterText),
                       Field("m_timerText", &TaskChestDialog::m_timerText),
                       Field("m_scroll", &TaskChestDialog::m_scroll),
                       Field("m_listParent", &TaskChestDialog::m_listParent),
                       Field("m_rowTemplate", &TaskChestDialog::m_rowTemplate));
    // Not registered with Inherit, so these seven names are all this call offers a template.
    REGISTER_COMPONENT(DailyGiftUIItem,
                       Field("m_button", &DailyGiftUIItem::m_button),
                       Field("m_title", &DailyGiftUIItem::m_title),
                       Field("m_actionText", &DailyGiftUIItem::m_actionText),
                       Field("m_icon", &DailyGiftUIItem::m_icon),
                       Field("m_icon2", &DailyGiftUIItem::m_icon2),
                       Field("m_tick", &DailyGiftUIItem::m_tick),
                       Field("m_iconFitter", &DailyGiftUIItem::m_iconFitter));
    // Like the task dialog, it gets the base dialog's fields through Inherit and lists just its
    // own two.
    REGISTER_COMPONENT(DailyGiftDialog, Inherit<UIDialog>(),
                       Field("m_items", &DailyGiftDialog::m_items),
                       Field("m_tipText", &DailyGiftDialog::m_tipText));
    // Shares the names m_icon, m_text and m_timeCountDown with TaskChestEntry, yet each call keeps
    // its own list, so a change to one of these names has to be made in both.
    REGISTER_COMPONENT(DailyGiftEntry,
                       Field("m_icon", &DailyGiftEntry::m_icon),
                       Field("m_text", &DailyGiftEntry::m_text),
                       Field("m_timeCountDown", &DailyGiftEntry::m_timeCountDown),
                       Field("m_getMarker", &DailyGiftEntry::m_getMarker),
                       Field("m_tip", &DailyGiftEntry::m_tip));
}
