/*
 * Connects the chest feature to the rest of the program in one call. It hands the counter entries
 * two functions, one that opens a chest page and one that claims without a page, installs the
 * chest progress, and then registers the chest components with the fields their templates set. The
 * functions go in as lambdas because the entries sit in a layer below this one.
 */
#include "meta/chest/RegisterChestComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "meta/chest/BuildChestEntry.h"
#include "meta/chest/ChestProgress.h"
#include "meta/chest/GetRewardPage.h"
#include "meta/chest/LevelChestEntry.h"
#include "meta/chest/OpenChestPage.h"
#include "meta/chest/StarChestDialog.h"
#include "meta/chest/StarChestEntry.h"
#include "meta/chest/StarEntry.h"

using namespace engine::registration;

// Each Field ties a quoted name to a member pointer, and Inherit names the base type. When a
// member is renamed its pointer here must follow, while the quoted name is a separate string that
// the compiler does not check.
void RegisterChestComponents() {
    // The counter entries below this layer open their chests through the chest page.
    CounterChestEntry::SetChestPages(
        [](int chestId, const engine::Vector3& from, float scale, std::function<void()> onClaim,
           std::function<void()> onClose) {
            // Without the template CreateChestPage returns null and no page exists that could run
            // onClose, so it is run here and the caller still learns that the opening is over.
            // onClose is copied into the call because it is tested and perhaps run afterwards;
            // onClaim is not used again and can be moved.
            if (!OpenChestPage::CreateChestPage(chestId, from, scale, std::move(onClaim), onClose) && onClose) onClose();
        },
        [](int chestId) { OpenChestPage::QuietClaim(chestId); });
    ChestProgress::Install();
    // Only the template-set members are listed. The phase, the reward list and the chest object
    // are filled in while the page runs.
    REGISTER_COMPONENT(OpenChestPage, Inherit<UIPage>(),
                       Field("m_chestRoot", &OpenChestPage::m_chestRoot),
                       Field("m_grid", &OpenChestPage::m_grid),
                       Field("m_openEffect", &OpenChestPage::m_openEffect),
                       Field("m_targetRect", &OpenChestPage::m_targetRect),
                       Field("m_greatText", &OpenChestPage::m_greatText),
                       Field("m_unit", &OpenChestPage::m_unit),
                       Field("m_itemUnitScale", &OpenChestPage::m_itemUnitScale),
                       Field("m_countColor", &OpenChestPage::m_countColor));
    REGISTER_COMPONENT(GetRewardPage, Inherit<UIPage>(),
                       Field("m_mask", &GetRewardPage::m_mask),
                       Field("m_itemParent", &GetRewardPage::m_itemParent),
                       Field("m_bottomText", &GetRewardPage::m_bottomText),
                       Field("m_titleText", &GetRewardPage::m_titleText),
                       Field("m_columns", &GetRewardPage::m_columns),
                       Field("m_cellWidth", &GetRewardPage::m_cellWidth),
                       Field("m_cellHeight", &GetRewardPage::m_cellHeight),
                       Field("m_countColor", &GetRewardPage::m_countColor));
    REGISTER_COMPONENT(LevelChestEntry, Inherit<CounterChestEntry>());
    REGISTER_COMPONENT(StarChestEntry, Inherit<CounterChestEntry>(), Field("m_fullCount", &StarChestEntry::m_fullCount));
    REGISTER_COMPONENT(StarEntry, Inherit<CounterChestEntry>(), Field("m_number", &StarEntry::m_number));
    REGISTER_COMPONENT(BuildChestEntry, Inherit<CounterChestEntry>(),
                       Field("m_slider", &BuildChestEntry::m_slider),
                       Field("m_progressText", &BuildChestEntry::m_progressText),
                       Field("m_tipText", &BuildChestEntry::m_tipText),
                       Field("m_tipRoot", &BuildChestEntry::m_tipRoot));
    // The bar's full width is a field, but m_targetWidth is not: SetProgress works it out from the
    // counts.
    REGISTER_COMPONENT(StarChestDialog, Inherit<UIDialog>(),
                       Field("m_progressText", &StarChestDialog::m_progressText),
                       Field("m_progressBar", &StarChestDialog::m_progressBar),
                       Field("m_itemImg", &StarChestDialog::m_itemImg),
                       Field("m_needText", &StarChestDialog::m_needText),
                       Field("m_barWidth", &StarChestDialog::m_barWidth),
                       Field("m_okBtn", &StarChestDialog::m_okBtn),
                       Field("m_okText", &StarChestDialog::m_okText));
}
