/*
 * Start gives each live item a reference to the bar and its position in the list; the item's
 * button listener later passes that position to On_Select, which filters the tap, restyles the
 * items through SelectItem and then raises the event.
 */
#include "ui/UITabControl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "ui/MessageTips.h"
#include "shell/UIConst.h"
#include "ui/UIOnOff.h"
#include "ui/UISound.h"
#include "ui/UIText.h"

using namespace engine;

void UITabControl::Start() {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (UITabControlItem* item = m_items[i].Get()) {
            item->m_tabbar = this;
            item->m_index = static_cast<int>(i);
        }
    }
}

void UITabControl::On_Select(int index) {
    if (index == 0 && m_temp) {
        MessageTips::Show(UIText::T(UIText::KEY_PLEASE_WAITING), Color::White(), 200.f, 2.f,
                          std::string(UIConst::MessageTips));
        return;
    }
    if (index == m_selected) return;
    // The selection is stored before the event goes out, so a listener that reads SelectedIndex
    // already gets the new tab.
    SelectItem(index);
    m_OnSelectChanged.Invoke(index);
}

// The index is not range-checked: -1 matches no item and turns every look off.
void UITabControl::SelectItem(int index) {
    m_selected = index;
    for (size_t i = 0; i < m_items.size(); ++i) {
        UITabControlItem* item = m_items[i].Get();
        if (!item) continue;
        if (auto* look = item->gameObject().GetComponent<UIOnOff>()) look->SetState(static_cast<int>(i) == index);
    }
}

void UITabControl::ShowItem(int index, bool visible) {
    if (index < 0 || index >= Count()) return;
    if (UITabControlItem* item = m_items[static_cast<size_t>(index)].Get()) item->gameObject().SetActive(visible);
}

void UITabControlItem::Start() {
    auto* button = gameObject().GetComponent<Button>();
    if (!button) return;
    // The listener captures a Ref, not a bare this, so the check inside can drop a tap once the
    // item is gone.
    Ref<UITabControlItem> self(this);
    m_clickListener = button->onClick.Add([self] {
        if (!self) return;
        UISound::Click();
        if (UITabControl* bar = self->m_tabbar.Get()) bar->On_Select(self->m_index);
    });
}

void UITabControlItem::OnDestroy() {
    // Zero means Start found no button and registered nothing.
    if (!m_clickListener) return;
    if (auto* button = gameObject().GetComponent<Button>()) button->onClick.Remove(m_clickListener);
    m_clickListener = 0;
}
