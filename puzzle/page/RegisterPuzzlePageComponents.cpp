#include "puzzle/page/RegisterPuzzlePageComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "puzzle/page/AnimatedNumber.h"
#include "puzzle/page/BuyPropsDialog.h"
#include "puzzle/page/CollectAreaBoosters.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/page/LevelPropsEntry.h"
#include "puzzle/page/MergePropItem.h"
#include "puzzle/page/MergePropsScreenMask.h"
#include "puzzle/page/ProfileAssetCount.h"
#include "puzzle/page/WinCelebration.h"
#include "puzzle/CameraHandler.h"
#include "ui/RegisterGameUi.h"

using namespace engine::registration;

void RegisterPuzzlePageComponents() {
    RegisterGameUiComponents();
    REGISTER_COMPONENT(AnimatedNumber, Field("m_text", &AnimatedNumber::m_text));
    REGISTER_COMPONENT(ProfileAssetCount, Field("m_number", &ProfileAssetCount::m_number));
    REGISTER_COMPONENT(JamPage, Inherit<UIPage>(),
                       Field("mLevel", &JamPage::mLevel),
                       Field("mGoldObj", &JamPage::mGoldObj),
                       Field("mParticleWinObj", &JamPage::mParticleWinObj),
                       Field("m_bossLevelBgImg", &JamPage::m_bossLevelBgImg),
                       Field("m_bossLevelObj", &JamPage::m_bossLevelObj),
                       Field("m_propParent", &JamPage::m_propParent),
                       Field("m_propPrefab", &JamPage::m_propPrefab),
                       Field("m_settingsButton", &JamPage::m_settingsButton),
                       Field("mEditorButtonRoot", &JamPage::mEditorButtonRoot),
                       Field("m_editorToggle", &JamPage::m_editorToggle),
                       Field("mEditorText", &JamPage::mEditorText),
                       Field("mCameraHandler", &JamPage::mCameraHandler));
    REGISTER_COMPONENT(LevelPropsEntry,
                       Field("m_icon", &LevelPropsEntry::m_icon),
                       Field("m_text", &LevelPropsEntry::m_text),
                       Field("m_timeCountDown", &LevelPropsEntry::m_timeCountDown),
                       Field("m_itemId", &LevelPropsEntry::m_itemId),
                       Field("m_enableDeltaFly", &LevelPropsEntry::m_enableDeltaFly),
                       Field("m_deltaName", &LevelPropsEntry::m_deltaName),
                       Field("m_chestId", &LevelPropsEntry::m_chestId));
    REGISTER_COMPONENT(WinCelebration,
                       Field("m_cannonCount", &WinCelebration::m_cannonCount),
                       Field("m_showerCount", &WinCelebration::m_showerCount),
                       Field("m_showerTime", &WinCelebration::m_showerTime),
                       Field("m_gravity", &WinCelebration::m_gravity),
                       Field("m_speedMin", &WinCelebration::m_speedMin),
                       Field("m_speedMax", &WinCelebration::m_speedMax),
                       Field("m_lifetime", &WinCelebration::m_lifetime),
                       Field("m_colors", &WinCelebration::m_colors));
    REGISTER_COMPONENT(MergePropItem,
                       Field("m_lockObj", &MergePropItem::m_lockObj),
                       Field("m_icon", &MergePropItem::m_icon),
                       Field("m_stateIcon", &MergePropItem::m_stateIcon),
                       Field("m_countText", &MergePropItem::m_countText),
                       Field("m_levelText", &MergePropItem::m_levelText),
                       Field("m_button", &MergePropItem::m_button),
                       Field("m_lightObj", &MergePropItem::m_lightObj),
                       Field("m_canvas", &MergePropItem::m_canvas),
                       Field("m_freeObj", &MergePropItem::m_freeObj),
                       Field("m_bg", &MergePropItem::m_bg));
    REGISTER_COMPONENT(BuyPropsDialog, Inherit<UIDialog>(),
                       Field("m_icon", &BuyPropsDialog::m_icon),
                       Field("m_priceText", &BuyPropsDialog::m_priceText),
                       Field("m_countText", &BuyPropsDialog::m_countText),
                       Field("m_buyButton", &BuyPropsDialog::m_buyButton));
    REGISTER_COMPONENT(CollectAreaBoosters);
    REGISTER_COMPONENT(MergePropsScreenMask, Inherit<UIPage>(),
                       Field("m_MaskImg", &MergePropsScreenMask::m_MaskImg),
                       Field("m_Content", &MergePropsScreenMask::m_Content),
                       Field("m_IconImg", &MergePropsScreenMask::m_IconImg),
                       Field("m_NameTxt", &MergePropsScreenMask::m_NameTxt),
                       Field("m_DisTxt", &MergePropsScreenMask::m_DisTxt),
                       Field("m_CheckBtn", &MergePropsScreenMask::m_CheckBtn),
                       Field("m_PowerGrid", &MergePropsScreenMask::m_PowerGrid),
                       Field("m_GuideArrow", &MergePropsScreenMask::m_GuideArrow),
                       Field("m_GuideFinger", &MergePropsScreenMask::m_GuideFinger));
    REGISTER_COMPONENT(DotWinDialog, Inherit<UIDialog>(),
                       Field("m_levelText", &DotWinDialog::m_levelText),
                       Field("m_rewardCoinText", &DotWinDialog::m_rewardCoinText),
                       Field("m_txtCompletedObj", &DotWinDialog::m_txtCompletedObj),
                       Field("m_starObj", &DotWinDialog::m_starObj),
                       Field("m_nextBtn", &DotWinDialog::m_nextBtn),
                       Field("m_coinAssetCount", &DotWinDialog::m_coinAssetCount),
                       Field("m_coinTarget", &DotWinDialog::m_coinTarget));
}
