/*
 * Keeps the paid flags of both kinds in one collection shared by the whole program, and draws them
 * as tabs of tappable items. The collection is read from disk on first need and written back a
 * kind at a time. Opening the dialog or switching tabs leads to RefreshDisplay, which hands each
 * grid item its id, flag and a callback. A tap on a waiting item runs that callback into Collect,
 * which opens the reward page, saves the flag and redraws, so the items themselves never write the
 * collection.
 */
#include "meta/discovery/DiscoveryDialog.h"

#include "engine/core/GameObject.h"
#include "meta/MetaText.h"
#include "meta/challenge/ChestPages.h"
#include "persistence/DataManager.h"
#include "shell/DebugLog.h"
#include "shell/enGameProps.h"
#include "ui/UISound.h"

using namespace engine;

namespace {

struct DiscoveryCollection {
    // Tells "not read yet" apart from maps that were read, so that Collection and Save know when
    // to call Load.
    bool loaded = false;
    DiscoveryMap patterns;
    DiscoveryMap elements;
    DiscoveryMap& Of(DiscoveryType kind) { return kind == DiscoveryType::Pattern ? patterns : elements; }
};

// Built on first use and independent of any dialog, so the hub entry can ask for claimable items
// while the book is closed.
DiscoveryCollection& TheCollection() {
    static DiscoveryCollection c;
    return c;
}

constexpr DiscoveryType kDiscoveryKinds[] = {DiscoveryType::Pattern, DiscoveryType::Element};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The collection

void DiscoveryDialog::Load() {
    DiscoveryCollection& c = TheCollection();
    for (DiscoveryType kind : kDiscoveryKinds) {
        DiscoveryMap map = DataManager::Instance().LoadObject<DiscoveryMap>(DiscoveryBook::FileName(kind)).value_or(DiscoveryMap{});
        // emplace leaves an id that is already there untouched: a saved {21: true} stays paid,
        // while 22 to 26 are added as unpaid. A file that can't be loaded therefore ends as a full
        // map of unpaid items.
        for (const DiscoveryDef& d : DiscoveryBook::Items(kind)) map.emplace(d.id, false);
        c.Of(kind) = std::move(map);
    }
    c.loaded = true;
}

bool DiscoveryDialog::IsLoaded() { return TheCollection().loaded; }

const DiscoveryMap& DiscoveryDialog::Collection(DiscoveryType kind) {
    if (!IsLoaded()) Load();
    return TheCollection().Of(kind);
}

void DiscoveryDialog::Save(DiscoveryType kind, int id, bool isGot) {
    if (!IsLoaded()) Load();
    // Load has given each book item a place, so a failed find means the id is neither in the book
    // nor in the save; nothing is written then.
    DiscoveryMap& map = TheCollection().Of(kind);
    auto it = map.find(id);
    if (it == map.end()) return;
    it->second = isGot;
    DataManager::Instance().SaveObject(map, DiscoveryBook::FileName(kind));
}

void DiscoveryDialog::Clear() {
    for (DiscoveryType kind : kDiscoveryKinds) DataManager::Instance().DeleteObject(DiscoveryBook::FileName(kind));
    // Also resets the loaded flag, so the next Collection call rebuilds both maps with each item
    // unpaid. The level, the ring colours seen and the shown bits live elsewhere and stay as they
    // are.
    TheCollection() = DiscoveryCollection{};
}

bool DiscoveryDialog::IsClaimable(DiscoveryType kind) {
    for (const auto& [id, got] : Collection(kind)) {
        if (got) continue;
        // A saved map may hold an id the book doesn't list; Find gives null for it and it is
        // passed over.
        const DiscoveryDef* d = DiscoveryBook::Find(kind, id);
        if (d && DiscoveryBook::IsUnlocked(*d)) return true;
    }
    return false;
}

bool DiscoveryDialog::IsClaimable() { return IsClaimable(DiscoveryType::Element) || IsClaimable(DiscoveryType::Pattern); }

// The result is keyed by id alone, so ids must differ across the kinds as well as within one;
// patterns use 1 to 6 and elements 21 to 26. With a shared id, emplace would keep the pattern and
// drop the element.
std::map<int, DiscoveryType> DiscoveryDialog::CheckNewUnlock() {
    std::map<int, DiscoveryType> found;
    for (DiscoveryType kind : kDiscoveryKinds) {
        const DiscoveryMap& map = Collection(kind);
        for (const DiscoveryDef& d : DiscoveryBook::Items(kind)) {
            auto it = map.find(d.id);
            const bool got = it != map.end() && it->second;
            if (!got && DiscoveryBook::IsUnlocked(d) && !DiscoveryBook::WasShown(d)) found.emplace(d.id, kind);
        }
    }
    return found;
}

// ---------------------------------------------------------------------------------------------------
// A grid item

void DiscoveryUIItem::Awake() {
    // An id of 0 means no listener is held, so a repeated Awake doesn't add a second one.
    if (m_button && m_clickId == 0) m_clickId = m_button->onClick.Add(this, &DiscoveryUIItem::On_ClickMe);
}

void DiscoveryUIItem::OnDestroy() {
    if (m_button && m_clickId != 0) m_button->onClick.Remove(m_clickId);
    m_clickId = 0;
}

// Takes a snapshot: unlock state and coins are looked up here and not again until the next Init.
// An id the book doesn't know gives a locked item with no coins and no picture. m_kind must be set
// beforehand, since the lookup goes through Kind().
void DiscoveryUIItem::Init(int id, bool isGot, CollectAction collectAction) {
    m_id = id;
    m_got = isGot;
    m_collectAction = std::move(collectAction);
    const DiscoveryDef* d = DiscoveryBook::Find(Kind(), id);
    m_iconSprite = d ? "Sprite/" + d->sprite : std::string();
    m_coin = d ? d->coins : 0;
    m_unlocked = d && DiscoveryBook::IsUnlocked(*d);
    m_inited = true;
    Redraw();
}

// Draws one of three states: locked shows the question mark, waiting shows the coins in place of
// the icon, paid shows the picture. Locked wins over paid, and only a waiting item can be tapped.
void DiscoveryUIItem::Redraw() {
    const bool locked = !m_unlocked;
    const bool waiting = m_unlocked && !m_got;
    if (m_frameImage) {
        const std::string& frame = locked ? m_frameLocked : (waiting ? m_frameNotGot : m_frameGot);
        if (!frame.empty()) m_frameImage->SetSprite(frame);
    }
    if (m_iconImage) {
        m_iconImage->gameObject().SetActive(!waiting);
        m_iconImage->SetSprite(locked ? m_questionSprite : m_iconSprite);
    }
    if (m_coinObj) m_coinObj->SetActive(waiting);
    if (m_coinText) m_coinText->SetText(std::to_string(m_coin));
    if (m_button) m_button->SetInteractable(waiting);
}

void DiscoveryUIItem::On_ClickMe() {
    if (!m_inited || !m_unlocked || m_got) return;
    UISound::Click();
    if (m_collectAction) m_collectAction(m_coin);
    Redraw();
}

// ---------------------------------------------------------------------------------------------------
// The dialog

void DiscoveryDialog::Awake() {
    UIDialog::Awake();
    for (size_t i = 0; i < m_items.size(); ++i) {
        DiscoveryItem* tab = m_items[i].Get();
        if (!tab || !tab->m_tagButton) continue;
        // The handler keeps the tab's position rather than a pointer, and On_ClickTag checks it
        // against the list again.
        const int index = static_cast<int>(i);
        const int id = tab->m_tagButton->onClick.Add([this, index] { On_ClickTag(index); });
        m_tagClicks.emplace_back(tab->m_tagButton, id);
    }
}

void DiscoveryDialog::OnDestroy() {
    for (auto& [button, id] : m_tagClicks) {
        // The button may be gone before the dialog, so the reference is resolved before its
        // listener is removed.
        if (Button* b = button.Get()) b->onClick.Remove(id);
    }
    m_tagClicks.clear();
    UIDialog::OnDestroy();
}

void DiscoveryDialog::Show() {
    UIDialog::Show();
    if (!IsLoaded()) Load();
    // The book opens on the elements each time, whichever tab was left selected.
    m_selected = DiscoveryType::Element;
    RefreshDisplay();
}

void DiscoveryDialog::On_ClickTag(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size()) || !m_items[static_cast<size_t>(index)]) return;
    const DiscoveryType kind = m_items[static_cast<size_t>(index)]->Kind();
    if (kind == m_selected) return;
    UISound::Click();
    m_selected = kind;
    RefreshDisplay();
}

// Only the selected tab's grid is filled; the others are hidden and get at most their dot.
// On_ClickTag calls this again when the selection changes, so a hidden grid is filled before it is
// seen.
void DiscoveryDialog::RefreshDisplay() {
    for (const Ref<DiscoveryItem>& tabRef : m_items) {
        DiscoveryItem* tab = tabRef.Get();
        if (!tab) continue;
        const bool selected = tab->Kind() == m_selected;
        if (tab->m_gridParent) tab->m_gridParent->gameObject().SetActive(selected);
        if (tab->m_tagImage) tab->m_tagImage->SetSprite(selected ? m_selectedTag : m_unselectedTag);
        // The dot on a tag says that coins wait behind it.
        if (tab->m_tagTip) tab->m_tagTip->SetActive(!selected && IsClaimable(tab->Kind()));
        if (!selected || !tab->m_gridParent) continue;
        const DiscoveryMap& map = Collection(tab->Kind());
        // Cells take the entries in ascending id order. A child without the item component uses up
        // no entry. With six entries and eight cells the last two cells are hidden; entries beyond
        // the number of cells aren't drawn.
        auto entry = map.begin();
        Transform& grid = *tab->m_gridParent;
        for (int i = 0; i < grid.childCount(); ++i) {
            auto* item = grid.GetChild(i)->gameObject().GetComponent<DiscoveryUIItem>();
            if (!item) continue;
            if (entry == map.end()) {
                item->gameObject().SetActive(false);
                continue;
            }
            item->gameObject().SetActive(true);
            // Must come before Init, which looks the id up under this kind.
            item->m_kind = tab->m_kind;
            const DiscoveryType kind = tab->Kind();
            const int id = entry->first;
            item->Init(id, entry->second, [self = Ref<DiscoveryDialog>(this), kind, id](int coins) {
                if (DiscoveryDialog* d = self.Get()) d->Collect(kind, id, coins);
            });
            ++entry;
        }
    }
}

// When the page doesn't open, nothing is saved and the item keeps waiting for another tap.
// Otherwise the flag is saved first, because both the redraw and the refresh action read the
// collection to decide what still waits.
void DiscoveryDialog::Collect(DiscoveryType kind, int id, int coins) {
    // Paid only through a page that really opened: the flag and the coins go together.
    if (!ChestPages::OpenRewards({ItemCount(enGameProps::COIN, coins)}, Vector3(0.f), 1.f, {}, {}, &gameObject(), coins)) {
        return;
    }
    Save(kind, id, true);
    RefreshDisplay();
    if (m_refreshAction) m_refreshAction();
}
