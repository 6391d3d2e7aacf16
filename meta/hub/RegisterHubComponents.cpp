/*
 * Registers the hub's components with the engine's component registry, pairing each field name
 * with the member that holds its value. RegisterHubComponents has to run before a hub template is
 * instantiated, so that the template's components can be found by name. The names are plain
 * strings that the compiler does not check against the members, so a renamed member needs its
 * string, and the templates that use it, looked at as well.
 */
#include "meta/hub/RegisterHubComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "meta/hub/AppMainPage.h"
#include "meta/hub/HubListPage.h"
#include "meta/hub/HubScene.h"
#include "meta/hub/MainSliderPage.h"
#include "meta/hub/ShopPage.h"
#include "meta/hub/UILevelRoundItem.h"

using namespace engine::registration;

void RegisterHubComponents() {
    // Just the template-set references are listed; the page states, the listener ids and the
    // slider target are run-time state that the page sets up for itself.
    REGISTER_COMPONENT(MainSliderPage, Inherit<UIPage>(),
                       Field("m_bottomBar", &MainSliderPage::m_bottomBar),
                       Field("m_content", &MainSliderPage::m_content),
                       Field("m_pageSlider", &MainSliderPage::m_pageSlider),
                       Field("m_tabBar", &MainSliderPage::m_tabBar),
                       Field("m_cover", &MainSliderPage::m_cover),
                       Field("m_settingsBtn", &MainSliderPage::m_settingsBtn));
    // Registered without Inherit, unlike the pages around it, so no UIPage fields come with it.
    REGISTER_COMPONENT(UILevelRoundItem,
                       Field("m_frame", &UILevelRoundItem::m_frame),
                       Field("m_levelText", &UILevelRoundItem::m_levelText),
                       Field("m_bossBtnObj", &UILevelRoundItem::m_bossBtnObj),
                       Field("m_bossMark", &UILevelRoundItem::m_bossMark),
                       Field("m_currentSprite", &UILevelRoundItem::m_currentSprite),
                       Field("m_bossSprite", &UILevelRoundItem::m_bossSprite),
                       Field("m_secondarySprite", &UILevelRoundItem::m_secondarySprite));
    // Besides references this takes plain values: the two scene names and the three slide
    // distances, which a template can therefore set for its own layout. Timings such as BarSlide
    // are compile-time constants and cannot be set this way. m_level, m_popCount, m_taskCount and
    // m_isBuilding are public too but left out, being counters and flags of the running page.
    REGISTER_COMPONENT(AppMainPage, Inherit<UIPage>(),
                       Field("m_mainScene", &AppMainPage::m_mainScene),
                       Field("m_gameScene", &AppMainPage::m_gameScene),
                       Field("m_topBar", &AppMainPage::m_topBar),
                       Field("m_topLeftBar", &AppMainPage::m_topLeftBar),
                       Field("m_topRightBar", &AppMainPage::m_topRightBar),
                       Field("m_bottomBar", &AppMainPage::m_bottomBar),
                       Field("m_topDelta", &AppMainPage::m_topDelta),
                       Field("m_sideDelta", &AppMainPage::m_sideDelta),
                       Field("m_bottomDelta", &AppMainPage::m_bottomDelta),
                       Field("m_playBtn", &AppMainPage::m_playBtn),
                       Field("m_bossPlayBtn", &AppMainPage::m_bossPlayBtn),
                       Field("m_playText", &AppMainPage::m_playText),
                       Field("m_bossPlayText", &AppMainPage::m_bossPlayText),
                       Field("m_buildBtn", &AppMainPage::m_buildBtn),
                       Field("m_buildDoneBtn", &AppMainPage::m_buildDoneBtn),
                       Field("m_settingsBtn", &AppMainPage::m_settingsBtn),
                       Field("m_levelRoot", &AppMainPage::m_levelRoot),
                       Field("m_countersSlot", &AppMainPage::m_countersSlot),
                       Field("m_leftEntries", &AppMainPage::m_leftEntries),
                       Field("m_rightEntries", &AppMainPage::m_rightEntries),
                       Field("m_entries", &AppMainPage::m_entries));
    REGISTER_COMPONENT(ShopPage, Inherit<UIPage>(),
                       Field("m_list", &ShopPage::m_list),
                       Field("m_rowTemplate", &ShopPage::m_rowTemplate),
                       Field("m_coinText", &ShopPage::m_coinText));
    // HubListPage has pure virtual methods and cannot be created, so it has no entry of its own.
    // Its three fields are listed again under each list page, and a new template field in the base
    // class has to be added to both.
    REGISTER_COMPONENT(LifeBankPage, Inherit<UIPage>(),
                       Field("m_list", &LifeBankPage::m_list),
                       Field("m_rowTemplate", &LifeBankPage::m_rowTemplate),
                       Field("m_emptyObj", &LifeBankPage::m_emptyObj),
                       Field("m_totalText", &LifeBankPage::m_totalText));
    // The same three base fields as the life bank, with the player's own row in place of the
    // total.
    REGISTER_COMPONENT(RankPage, Inherit<UIPage>(),
                       Field("m_list", &RankPage::m_list),
                       Field("m_rowTemplate", &RankPage::m_rowTemplate),
                       Field("m_emptyObj", &RankPage::m_emptyObj),
                       Field("m_selfObj", &RankPage::m_selfObj));
}
