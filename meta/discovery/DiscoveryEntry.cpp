/*
 * Links the hub to the discovery book and its showcase. CheckPopup notes whether anything newly
 * found awaits presentation, and Popup then uses up that note, shows the pictures and runs the
 * caller's callback when the page closes. The dot is redrawn from the collection after the
 * showcase and whenever the book reports a payment.
 */
#include "meta/discovery/DiscoveryEntry.h"

#include "engine/core/GameObject.h"
#include "meta/discovery/DiscoveryDialog.h"
#include "meta/discovery/DiscoveryPage.h"
#include "shell/UIConst.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <utility>

using namespace engine;

void DiscoveryEntry::Awake() {
    if (m_entryButton && m_clickId == 0) m_clickId = m_entryButton->onClick.Add(this, &DiscoveryEntry::On_Click);
}

void DiscoveryEntry::OnDestroy() {
    if (m_entryButton && m_clickId != 0) m_entryButton->onClick.Remove(m_clickId);
    m_clickId = 0;
    CounterChestEntry::OnDestroy();
}

void DiscoveryEntry::RefreshDisplay() {
    if (!gameObject().activeInHierarchy()) return;
    if (m_tipObj) m_tipObj->SetActive(DiscoveryDialog::IsClaimable());
}

bool DiscoveryEntry::CheckPopup() {
    m_hasPopup = gameObject().activeInHierarchy() && !DiscoveryDialog::CheckNewUnlock().empty();
    return m_hasPopup;
}

void DiscoveryEntry::Popup(std::function<void()> callback) {
    // Without a preceding CheckPopup that found something, the callback runs at once, so a caller
    // waiting on it can move on.
    if (!m_hasPopup) {
        if (callback) callback();
        return;
    }
    m_hasPopup = false;
    std::vector<std::string> sprites;
    // Asked afresh rather than kept from CheckPopup, so items found in between are included.
    for (const auto& [id, kind] : DiscoveryDialog::CheckNewUnlock()) {
        if (const DiscoveryDef* d = DiscoveryBook::Find(kind, id)) {
            sprites.push_back("Sprite/" + d->sprite);
            DiscoveryBook::MarkShown(*d);
        }
    }
    GameObject* go = UIPage::CreateFromPrefab(DiscoveryPage::TemplateName, true);
    auto* page = go ? go->GetComponent<DiscoveryPage>() : nullptr;
    if (!page) {
        if (callback) callback();
        return;
    }
    page->SetSpriteList(sprites);
    // The flight's end point is read now, from where the entry stands at this moment.
    page->SetTarget(transform().position());
    // The entry may be destroyed while the page is open; the callback still runs then.
    page->SetCloseCallback([self = Ref<DiscoveryEntry>(this), callback = std::move(callback)] {
        if (DiscoveryEntry* e = self.Get()) e->RefreshDisplay();
        if (callback) callback();
    });
    page->Show();
}

void DiscoveryEntry::On_Click() {
    UISound::Click();
    GameObject* go = UIPage::CreateFromPrefab(UIConst::DiscoveryDialog, true);
    auto* dialog = go ? go->GetComponent<DiscoveryDialog>() : nullptr;
    if (!dialog) return;
    dialog->SetRefreshAction([self = Ref<DiscoveryEntry>(this)] {
        if (DiscoveryEntry* e = self.Get()) e->RefreshDisplay();
    });
    dialog->Popup();
    dialog->RefreshDisplay();
}
