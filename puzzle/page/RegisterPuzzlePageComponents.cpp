/*
 * Fills the component registry so that templates can name the puzzle page's components and set
 * their members. One call to RegisterPuzzlePageComponents covers everything: the shared game UI
 * first, then the page's own components, and last the level dialogs through
 * RegisterLevelFlowDialogs. Each Field pairs the string used as the field's name with a pointer to
 * the member behind it, and Inherit names the base class of the component. A member without a
 * Field here is not offered by that entry and keeps its C++ default until code sets it.
 */
#include "puzzle/page/RegisterPuzzlePageComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "puzzle/page/BuyPropsDialog.h"
#include "puzzle/page/CollectAreaBoosters.h"
#include "puzzle/page/ComboPraise.h"
#include "puzzle/page/ConfirmQuitDialog.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/page/LoseDialog.h"
#include "puzzle/page/LevelPropsEntry.h"
#include "puzzle/page/MergePropItem.h"
#include "puzzle/page/MergePropsScreenMask.h"
#include "puzzle/page/NewGameDialog.h"
#include "ui/ProfileAssetCount.h"
#include "puzzle/page/WinDialog.h"
#include "puzzle/page/WinCelebration.h"
#include "puzzle/board/CameraHandler.h"
#include "ui/RegisterGameUi.h"

using namespace engine::registration;

// Call it before loading a template that uses these components, because the registry has to know a
// type before it can be looked up by name.
void RegisterPuzzlePageComponents() {
    RegisterGameUiComponents();
    // The compiler checks the member pointer but not the string beside it, so a misspelt string
    // still builds. When a member is renamed in C++, keep the old string or change the templates
    // along with it.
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
    // No base is named with Inherit here, so this entry offers just the fields in its own list.
    REGISTER_COMPONENT(LevelPropsEntry,
                       Field("m_icon", &LevelPropsEntry::m_icon),
                       Field("m_text", &LevelPropsEntry::m_text),
                       Field("m_timeCountDown", &LevelPropsEntry::m_timeCountDown),
                       Field("m_itemId", &LevelPropsEntry::m_itemId),
                       Field("m_enableDeltaFly", &LevelPropsEntry::m_enableDeltaFly),
                       Field("m_deltaName", &LevelPropsEntry::m_deltaName),
                       Field("m_chestId", &LevelPropsEntry::m_chestId));
    // These values shape the burst that WinCelebration::Play builds. m_cannonCount is per cannon
    // and there are two, so 30 there with an m_showerCount of 40 makes 100 pieces. The shower
    // starts after 0.5 s and is spread over m_showerTime. m_gravity is added to the upward speed,
    // so it must be negative to pull pieces down. m_lifetime is only the middle value, since
    // cannon pieces vary by up to 0.4 s either way. An empty m_colors falls back to the built-in
    // six colours.
    REGISTER_COMPONENT(WinCelebration,
                       Field("m_cannonCount", &WinCelebration::m_cannonCount),
                       Field("m_showerCount", &WinCelebration::m_showerCount),
                       Field("m_showerTime", &WinCelebration::m_showerTime),
                       Field("m_gravity", &WinCelebration::m_gravity),
                       Field("m_speedMin", &WinCelebration::m_speedMin),
                       Field("m_speedMax", &WinCelebration::m_speedMax),
                       Field("m_lifetime", &WinCelebration::m_lifetime),
                       Field("m_colors", &WinCelebration::m_colors));
    // Pointers to members can be taken here only if this function has access to them, so a field
    // that is to be listed has to be public in its class.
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
    // A new dialog follows this pattern: include its header above, name UIDialog as the base and
    // list the members its template sets.
    REGISTER_COMPONENT(BuyPropsDialog, Inherit<UIDialog>(),
                       Field("m_icon", &BuyPropsDialog::m_icon),
                       Field("m_priceText", &BuyPropsDialog::m_priceText),
                       Field("m_countText", &BuyPropsDialog::m_countText),
                       Field("m_buyButton", &BuyPropsDialog::m_buyButton));
    // This type and the next are registered without fields, so these entries let a template name
    // them but offer no members to set.
    REGISTER_COMPONENT(CollectAreaBoosters);
    REGISTER_COMPONENT(ComboPraise);
    // The two colours and the finger's sprite names are not listed, so they start from the
    // defaults in the class, such as the 0.8 alpha of the dark screen.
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
                       Field("m_titleObj", &DotWinDialog::m_titleObj),
                       Field("m_titleCNObj", &DotWinDialog::m_titleCNObj),
                       Field("m_txtCompletedObj", &DotWinDialog::m_txtCompletedObj),
                       Field("m_starObj", &DotWinDialog::m_starObj),
                       Field("m_hitEffectObj", &DotWinDialog::m_hitEffectObj),
                       Field("m_starEffectObj", &DotWinDialog::m_starEffectObj),
                       Field("m_levelText", &DotWinDialog::m_levelText),
                       Field("m_nextSlider", &DotWinDialog::m_nextSlider),
                       Field("m_nextImg", &DotWinDialog::m_nextImg),
                       Field("m_fitter", &DotWinDialog::m_fitter),
                       Field("m_nextText", &DotWinDialog::m_nextText),
                       Field("m_rewardCoinText", &DotWinDialog::m_rewardCoinText),
                       Field("m_nextBtn", &DotWinDialog::m_nextBtn),
                       Field("m_coinAssetCount", &DotWinDialog::m_coinAssetCount),
                       Field("m_nextElementObj", &DotWinDialog::m_nextElementObj),
                       Field("m_coinTarget", &DotWinDialog::m_coinTarget));
    // Already included here, so a caller of this function need not register the level dialogs
    // separately.
    RegisterLevelFlowDialogs();
}

// The plain level dialogs: nothing in the game's flow opens them, templates and buttons may.
void RegisterLevelFlowDialogs() {
    // Can also be called by itself, but then neither the shared game UI nor the page's own
    // components are registered by it.
    REGISTER_COMPONENT(WinDialog, Inherit<UIDialog>(),
                       Field("m_nextBtn", &WinDialog::m_nextBtn),
                       Field("m_nextText", &WinDialog::m_nextText),
                       Field("m_captionText", &WinDialog::m_captionText));
    REGISTER_COMPONENT(LoseDialog, Inherit<UIDialog>(),
                       Field("m_retryBtn", &LoseDialog::m_retryBtn),
                       Field("m_retryText", &LoseDialog::m_retryText),
                       Field("m_nextWithCostBtn", &LoseDialog::m_nextWithCostBtn),
                       Field("m_nextWithCostText", &LoseDialog::m_nextWithCostText),
                       Field("m_costText", &LoseDialog::m_costText),
                       Field("m_messageText", &LoseDialog::m_messageText));
    REGISTER_COMPONENT(ConfirmQuitDialog, Inherit<UIDialog>(),
                       Field("m_brokenHeart", &ConfirmQuitDialog::m_brokenHeart),
                       Field("m_listParent", &ConfirmQuitDialog::m_listParent),
                       Field("m_uiItems", &ConfirmQuitDialog::m_uiItems),
                       Field("m_quitBtn", &ConfirmQuitDialog::m_quitBtn),
                       Field("m_quitText", &ConfirmQuitDialog::m_quitText),
                       Field("m_keepBtn", &ConfirmQuitDialog::m_keepBtn),
                       Field("m_keepText", &ConfirmQuitDialog::m_keepText),
                       Field("m_heartText", &ConfirmQuitDialog::m_heartText),
                       Field("m_listText", &ConfirmQuitDialog::m_listText));
    // m_potSprites is a list whose order matters: ShowViews uses the number of wins as the index,
    // so entry 0 is the pot for no wins and entry 3 the full one. With fewer than four entries,
    // the higher counts leave the picture as it was. m_level, m_gameScene and m_playAction are
    // left out because they differ with each showing: SetLevel stores the first two, and the code
    // that opens the dialog supplies the action.
    REGISTER_COMPONENT(NewGameDialog, Inherit<UIDialog>(),
                       Field("m_target", &NewGameDialog::m_target),
                       Field("m_sendGift", &NewGameDialog::m_sendGift),
                       Field("m_progress", &NewGameDialog::m_progress),
                       Field("m_progressFull", &NewGameDialog::m_progressFull),
                       Field("m_potImg", &NewGameDialog::m_potImg),
                       Field("m_potSprites", &NewGameDialog::m_potSprites),
                       Field("m_winCountText", &NewGameDialog::m_winCountText),
                       Field("m_guidePage", &NewGameDialog::m_guidePage),
                       Field("m_playBtn", &NewGameDialog::m_playBtn),
                       Field("m_playText", &NewGameDialog::m_playText),
                       Field("m_tipBtn", &NewGameDialog::m_tipBtn),
                       Field("m_guideBtn", &NewGameDialog::m_guideBtn),
                       Field("m_targetText", &NewGameDialog::m_targetText),
                       Field("m_streakText", &NewGameDialog::m_streakText));
}
