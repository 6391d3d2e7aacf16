/*
 * Makes the star match's dialog, ranking row and entry button known to the component registry,
 * with the fields that can be set by name, and ties the match to the game's win event. The one
 * public function does both, so wins count from start-up on, whether or not the dialog is ever
 * opened.
 */
#include "meta/starmatch/RegisterStarMatch.h"

#include "engine/resources/ComponentRegistry.h"
#include "meta/starmatch/StarMatchDialog.h"
#include "meta/starmatch/StarMatchEntry.h"
#include "meta/starmatch/StarMatchUIItem.h"
#include "shell/EventBus.h"

using namespace engine::registration;

namespace {

// Every won level is a star in the running match; the game page announces each win once.
void ListenForWins() {
    // The handle doubles as the mark that the listener exists. Without it, a second registration
    // would add a second listener and each win would count twice.
    static int handle = 0;
    if (handle) return;
    // The level number is not needed. AddMyStars drops the star itself when no match is running,
    // so nothing has to be tested here.
    handle = EventBus::LevelWon.Add([](int) { StarMatchDialog::AddMyStars(1); });
}

}  // namespace

void RegisterStarMatchComponents() {
    REGISTER_COMPONENT(StarMatchDialog, Inherit<UIDialog>(),
                       Field("m_endTimeText", &StarMatchDialog::m_endTimeText),
                       Field("m_grid", &StarMatchDialog::m_grid),
                       Field("m_itemPrefab", &StarMatchDialog::m_itemPrefab),
                       Field("m_bg0", &StarMatchDialog::m_bg0),
                       Field("m_bg1", &StarMatchDialog::m_bg1),
                       Field("m_tipText", &StarMatchDialog::m_tipText),
                       Field("m_noInternetObj", &StarMatchDialog::m_noInternetObj),
                       Field("m_startBtn", &StarMatchDialog::m_startBtn),
                       Field("m_startText", &StarMatchDialog::m_startText));
    REGISTER_COMPONENT(StarMatchUIItem,
                       Field("m_bg", &StarMatchUIItem::m_bg),
                       Field("m_rankIcon", &StarMatchUIItem::m_rankIcon),
                       Field("m_rankText", &StarMatchUIItem::m_rankText),
                       Field("m_nameText", &StarMatchUIItem::m_nameText),
                       Field("m_chestIcon", &StarMatchUIItem::m_chestIcon),
                       Field("m_starsText", &StarMatchUIItem::m_starsText),
                       Field("m_chestBtn", &StarMatchUIItem::m_chestBtn),
                       Field("m_claimMark", &StarMatchUIItem::m_claimMark));
    REGISTER_COMPONENT(StarMatchEntry,
                       Field("m_icon", &StarMatchEntry::m_icon),
                       Field("m_text", &StarMatchEntry::m_text),
                       Field("m_getObj", &StarMatchEntry::m_getObj),
                       Field("m_warningObj", &StarMatchEntry::m_warningObj),
                       Field("m_button", &StarMatchEntry::m_button));
    ListenForWins();
}
