#include "puzzle/page/RegisterPuzzlePageComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "puzzle/page/AnimatedNumber.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/page/ProfileAssetCount.h"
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
                       Field("m_settingsButton", &JamPage::m_settingsButton));
    REGISTER_COMPONENT(DotWinDialog, Inherit<UIDialog>(),
                       Field("m_levelText", &DotWinDialog::m_levelText),
                       Field("m_rewardCoinText", &DotWinDialog::m_rewardCoinText),
                       Field("m_txtCompletedObj", &DotWinDialog::m_txtCompletedObj),
                       Field("m_starObj", &DotWinDialog::m_starObj),
                       Field("m_nextBtn", &DotWinDialog::m_nextBtn),
                       Field("m_coinAssetCount", &DotWinDialog::m_coinAssetCount),
                       Field("m_coinTarget", &DotWinDialog::m_coinTarget));
}
