/*
 * Makes the challenge and discovery components known to the engine's component registry, then
 * starts the ring listener that feeds both features. Each registration ties a component type to
 * the fields that can be set on it by name, so a field added to a component needs an entry here
 * before it can be set that way. The listener comes last and does not depend on any instance of
 * these components existing.
 */
#include "meta/challenge/RegisterChallengeComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "meta/challenge/ChallengeChestEntry.h"
#include "meta/challenge/ChallengeDialog.h"
#include "meta/challenge/ChallengeProgress.h"
#include "meta/discovery/DiscoveryDialog.h"
#include "meta/discovery/DiscoveryEntry.h"
#include "meta/discovery/DiscoveryPage.h"

using namespace engine::registration;

void RegisterChallengeComponents() {
    // The string and the member pointer are separate: renaming a member in the code leaves the
    // string as it was, so the two have to be changed together with whatever data uses the name.
    // The chest's claim flags, claim action and click id are not listed because they are run-time
    // state, set through SetClaim and SetClaimAction or by the component itself.
    REGISTER_COMPONENT(ChallengeChest,
                       Field("m_getObj", &ChallengeChest::m_getObj),
                       Field("m_tickObj", &ChallengeChest::m_tickObj),
                       Field("m_button", &ChallengeChest::m_button),
                       Field("m_targetText", &ChallengeChest::m_targetText),
                       Field("m_chestId", &ChallengeChest::m_chestId));
    // Inherit names the C++ base class and must follow it if the dialog is ever derived from
    // something else. m_lastChestX is left out, being private to the dialog and not part of its
    // template.
    REGISTER_COMPONENT(ChallengeDialog, Inherit<UIDialog>(),
                       Field("m_itemImage", &ChallengeDialog::m_itemImage),
                       Field("m_chests", &ChallengeDialog::m_chests),
                       Field("m_slider", &ChallengeDialog::m_slider),
                       Field("m_countText", &ChallengeDialog::m_countText));
    REGISTER_COMPONENT(ChallengeChestEntry,
                       Field("m_icon", &ChallengeChestEntry::m_icon),
                       Field("m_text", &ChallengeChestEntry::m_text),
                       Field("m_flyMax", &ChallengeChestEntry::m_flyMax),
                       Field("m_bar", &ChallengeChestEntry::m_bar),
                       Field("m_barNormal", &ChallengeChestEntry::m_barNormal),
                       Field("m_barFull", &ChallengeChestEntry::m_barFull),
                       Field("m_progressText", &ChallengeChestEntry::m_progressText),
                       Field("m_entryButton", &ChallengeChestEntry::m_entryButton));
    // m_kind is registered here and again for DiscoveryItem. The two do not clash, since each
    // entry points at a member of its own class.
    REGISTER_COMPONENT(DiscoveryUIItem,
                       Field("m_frameImage", &DiscoveryUIItem::m_frameImage),
                       Field("m_iconImage", &DiscoveryUIItem::m_iconImage),
                       Field("m_frameNotGot", &DiscoveryUIItem::m_frameNotGot),
                       Field("m_frameGot", &DiscoveryUIItem::m_frameGot),
                       Field("m_frameLocked", &DiscoveryUIItem::m_frameLocked),
                       Field("m_questionSprite", &DiscoveryUIItem::m_questionSprite),
                       Field("m_coinText", &DiscoveryUIItem::m_coinText),
                       Field("m_coinObj", &DiscoveryUIItem::m_coinObj),
                       Field("m_button", &DiscoveryUIItem::m_button),
                       Field("m_kind", &DiscoveryUIItem::m_kind));
    REGISTER_COMPONENT(DiscoveryItem,
                       Field("m_kind", &DiscoveryItem::m_kind),
                       Field("m_gridParent", &DiscoveryItem::m_gridParent),
                       Field("m_tagImage", &DiscoveryItem::m_tagImage),
                       Field("m_tagTip", &DiscoveryItem::m_tagTip),
                       Field("m_tagButton", &DiscoveryItem::m_tagButton));
    REGISTER_COMPONENT(DiscoveryDialog, Inherit<UIDialog>(),
                       Field("m_items", &DiscoveryDialog::m_items),
                       Field("m_selectedTag", &DiscoveryDialog::m_selectedTag),
                       Field("m_unselectedTag", &DiscoveryDialog::m_unselectedTag));
    REGISTER_COMPONENT(DiscoveryPage, Inherit<UIPage>(),
                       Field("m_mask", &DiscoveryPage::m_mask),
                       Field("m_itemTemplate", &DiscoveryPage::m_itemTemplate),
                       Field("m_itemParent", &DiscoveryPage::m_itemParent));
    REGISTER_COMPONENT(DiscoveryEntry,
                       Field("m_icon", &DiscoveryEntry::m_icon),
                       Field("m_text", &DiscoveryEntry::m_text),
                       Field("m_tipObj", &DiscoveryEntry::m_tipObj),
                       Field("m_entryButton", &DiscoveryEntry::m_entryButton));
    // Registering again does not count rings twice, because Listen keeps a static flag and
    // subscribes once per process. It may also run before the preferences are open:
    // OnRingCollected checks that for each ring, and rings collected until then are not recorded.
    ChallengeProgress::Listen();
}
