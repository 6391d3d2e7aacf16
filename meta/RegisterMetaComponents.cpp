/*
 * Enters the dialogs, the developer page and their helper components in the engine's component
 * registry. It first calls the registration functions of the other modules, then registers its own
 * types, pairing listed members with the string names they are known by. Types built on UIDialog
 * or UIPage name that base through Inherit instead of repeating its members. State that exists
 * only while a dialog runs, such as listener ids and tap counts, is left out.
 */
#include "meta/RegisterMetaComponents.h"

#include "config/RegisterConfigComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "meta/ABSelectionDialog.h"
#include "meta/DebugPage.h"
#include "meta/LanguageDialog.h"
#include "meta/LevelSelectionDialog.h"
#include "meta/NickNameDialog.h"
#include "meta/chest/RegisterChestComponents.h"
#include "meta/OnOffSwitch.h"
#include "meta/SettingsDialog.h"
#include "meta/hub/RegisterHubComponents.h"
#include "meta/starmatch/RegisterStarMatch.h"
#include "meta/challenge/RegisterChallengeComponents.h"
#include "meta/ads/RegisterAdsComponents.h"
#include "meta/privacy/RegisterPrivacyComponents.h"
#include "meta/weekly/RegisterWeeklyComponents.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"

using namespace engine::registration;

// A new template-set member needs its own Field entry below, because declaring it in the class
// does not register it. The string and the member pointer are separate, so renaming the C++ member
// does not change the registered name unless the string is edited too.
void RegisterMetaComponents() {
    // No base type is registered directly in this function, so the Inherit entries further down
    // rely on registration done by these calls or before them.
    RegisterPuzzlePageComponents();
    RegisterConfigComponents();  // the templates' localized labels
    RegisterChestComponents();
    RegisterHubComponents();
    RegisterStarMatchComponents();
    RegisterChallengeComponents();
    RegisterAdsComponents();
    RegisterPrivacyComponents();
    RegisterWeeklyComponents();
    // Colours and knob positions are fields too, so a template can restyle a switch or fit another
    // track. With the class defaults of 48 and -48 the knob travels 96 units. m_state is not a
    // field: it starts as true and changes only through SetState.
    REGISTER_COMPONENT(OnOffSwitch,
                       Field("m_track", &OnOffSwitch::m_track),
                       Field("m_knob", &OnOffSwitch::m_knob),
                       Field("m_onText", &OnOffSwitch::m_onText),
                       Field("m_offText", &OnOffSwitch::m_offText),
                       Field("m_onColor", &OnOffSwitch::m_onColor),
                       Field("m_offColor", &OnOffSwitch::m_offColor),
                       Field("m_onLip", &OnOffSwitch::m_onLip),
                       Field("m_offLip", &OnOffSwitch::m_offLip),
                       Field("m_knobOnX", &OnOffSwitch::m_knobOnX),
                       Field("m_knobOffX", &OnOffSwitch::m_knobOffX));
    // The two heights are plain numbers that RefreshDisplay picks between: 820 on the main scene
    // and 1080 elsewhere by default, so the panel gains 260 units where the home button shows. The
    // button bindings and the language listener flag are made at run time and have no entry.
    REGISTER_COMPONENT(SettingsDialog, Inherit<UIDialog>(),
                       Field("m_languageText", &SettingsDialog::m_languageText),
                       Field("m_languageBtn", &SettingsDialog::m_languageBtn),
                       Field("m_moreLanguagesBtn", &SettingsDialog::m_moreLanguagesBtn),
                       Field("m_musicSwitch", &SettingsDialog::m_musicSwitch),
                       Field("m_soundSwitch", &SettingsDialog::m_soundSwitch),
                       Field("m_nameBtn", &SettingsDialog::m_nameBtn),
                       Field("m_feedbackBtn", &SettingsDialog::m_feedbackBtn),
                       Field("m_privacyBtn", &SettingsDialog::m_privacyBtn),
                       Field("m_homeObj", &SettingsDialog::m_homeObj),
                       Field("m_versionText", &SettingsDialog::m_versionText),
                       Field("m_debugBtn", &SettingsDialog::m_debugBtn),
                       Field("m_dialogHeight0", &SettingsDialog::m_dialogHeight0),
                       Field("m_dialogHeight1", &SettingsDialog::m_dialogHeight1));
    // The weight limits and the tip time are compile-time constants and the callback arrives
    // through Show, so a template sets none of them.
    REGISTER_COMPONENT(NickNameDialog, Inherit<UIDialog>(),
                       Field("m_closeBtnObj", &NickNameDialog::m_closeBtnObj),
                       Field("m_inputField", &NickNameDialog::m_inputField),
                       Field("m_okBtn", &NickNameDialog::m_okBtn),
                       Field("m_okText", &NickNameDialog::m_okText),
                       Field("m_tipText", &NickNameDialog::m_tipText));
    // Registered by type alone, with no fields for a template to fill.
    REGISTER_COMPONENT(LanguageButton);
    REGISTER_COMPONENT(LanguageDialog, Inherit<UIDialog>(),
                       Field("m_btnPrefab", &LanguageDialog::m_btnPrefab),
                       Field("m_btnContainer", &LanguageDialog::m_btnContainer),
                       Field("m_currentColor", &LanguageDialog::m_currentColor),
                       Field("m_currentLip", &LanguageDialog::m_currentLip));
    // The one entry here that inherits from UIPage; the other inheriting types are dialogs.
    REGISTER_COMPONENT(DebugPage, Inherit<UIPage>(),
                       Field("m_infoText", &DebugPage::m_infoText),
                       Field("m_refreshBtn", &DebugPage::m_refreshBtn),
                       Field("m_showAdBtn", &DebugPage::m_showAdBtn),
                       Field("m_adsSwitchBtn", &DebugPage::m_adsSwitchBtn),
                       Field("m_adsSwitchText", &DebugPage::m_adsSwitchText),
                       Field("m_debuggerBtn", &DebugPage::m_debuggerBtn),
                       Field("m_uiTestBtn", &DebugPage::m_uiTestBtn),
                       Field("m_closeBtn", &DebugPage::m_closeBtn),
                       Field("m_levelsBtn", &DebugPage::m_levelsBtn),
                       Field("m_abBtn", &DebugPage::m_abBtn));
    REGISTER_COMPONENT(ABSelectionDialog, Inherit<UIDialog>(),
                       Field("m_versionText", &ABSelectionDialog::m_versionText),
                       Field("m_switchBtn", &ABSelectionDialog::m_switchBtn),
                       Field("m_switchText", &ABSelectionDialog::m_switchText));
    // m_index and m_dialog are public but not fields: the index changes whenever a cell is reused
    // for another row while the list scrolls.
    REGISTER_COMPONENT(LevelSelectionCell,
                       Field("m_numberText", &LevelSelectionCell::m_numberText),
                       Field("m_bg", &LevelSelectionCell::m_bg));
    // The row height and the spacing are added up in Step(), by default 130 + 14 = 144 units from
    // one row to the next, so changing either moves the rows after the first.
    REGISTER_COMPONENT(LevelSelectionDialog, Inherit<UIDialog>(),
                       Field("m_inputField", &LevelSelectionDialog::m_inputField),
                       Field("m_goBtn", &LevelSelectionDialog::m_goBtn),
                       Field("m_scroll", &LevelSelectionDialog::m_scroll),
                       Field("m_cellPrefab", &LevelSelectionDialog::m_cellPrefab),
                       Field("m_levelCount", &LevelSelectionDialog::m_levelCount),
                       Field("m_cellHeight", &LevelSelectionDialog::m_cellHeight),
                       Field("m_spacing", &LevelSelectionDialog::m_spacing),
                       Field("m_padding", &LevelSelectionDialog::m_padding));
}
