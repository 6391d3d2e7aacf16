/*
 * Runs a quit warning in up to two steps. Awake wires the buttons and fills the texts, and Show
 * puts up the heart view while m_step is 0. A press on quit either moves on to the list of losses
 * or runs the stored callback, so the list and the callback must be set before the player can
 * press.
 */
#include "puzzle/page/ConfirmQuitDialog.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "config/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "puzzle/page/LevelDialogText.h"
#include "shell/managers/AudioManager.h"

#include <algorithm>

using namespace engine;

void ConfirmQuitDialog::Awake() {
    UIDialog::Awake();
    // A listener id of 0 means not registered, so a repeated Awake adds no second handler.
    if (Button* b = m_quitBtn.Get(); b && !m_quitListener) m_quitListener = b->onClick.Add(this, &ConfirmQuitDialog::On_ClickQuit);
    if (Button* b = m_keepBtn.Get(); b && !m_keepListener) m_keepListener = b->onClick.Add([this] { On_ClickX(); });
    LevelDialogText::Caption(m_quitText, enLanguage::KEY_QUIT);
    LevelDialogText::Caption(m_keepText, enLanguage::KEY_CONTINUE);
    LevelDialogText::Line(m_heartText, enLanguage::KEY_QUIT_LOSE_LIFE);
    LevelDialogText::Line(m_listText, enLanguage::KEY_QUIT_LOSE_ITEMS);
    LevelDialogText::Title(*this, LocManager::t(enLanguage::KEY_ARE_YOU_SURE));
}

void ConfirmQuitDialog::OnDestroy() {
    if (Button* b = m_quitBtn.Get(); b && m_quitListener) b->onClick.Remove(m_quitListener);
    if (Button* b = m_keepBtn.Get(); b && m_keepListener) b->onClick.Remove(m_keepListener);
    m_quitListener = m_keepListener = 0;
    UIDialog::OnDestroy();
}

void ConfirmQuitDialog::Show() {
    UIDialog::Show();
    // Step 0: the heart; the list waits for the first press.
    if (m_step == 0) {
        if (GameObject* heart = m_brokenHeart.Get()) heart->SetActive(true);
        if (GameObject* list = m_listParent.Get()) list->SetActive(false);
    }
}

void ConfirmQuitDialog::SetWarningLoseList(std::vector<ItemCount> list) { m_loseList = std::move(list); }

void ConfirmQuitDialog::SetCallback(std::function<void()> action) { m_callback = std::move(action); }

void ConfirmQuitDialog::On_ClickQuit() {
    // With two items on the list, the first press sets m_step to 1 and returns, and the second
    // runs the callback. The step is not set back, so a later Show leaves the list view in place.
    if (m_step == 0 && !m_loseList.empty()) {
        m_step = 1;
        ShowList();
        return;
    }
    AudioManager::Click();
    if (m_callback) m_callback();
}

void ConfirmQuitDialog::ShowList() {
    AudioManager::Swoosh();
    if (GameObject* heart = m_brokenHeart.Get()) heart->SetActive(false);
    if (GameObject* list = m_listParent.Get()) list->SetActive(true);
    const size_t shown = std::min(m_loseList.size(), m_uiItems.size());
    // Walks the slots, not the items: two items in three slots hide the third, while five items in
    // three slots show the first three.
    for (size_t i = 0; i < m_uiItems.size(); ++i) {
        UIItemCount* slot = m_uiItems[i].Get();
        if (!slot) continue;
        if (i >= shown) {
            slot->gameObject().SetActive(false);
            continue;
        }
        const ItemCount& item = m_loseList[i];
        std::shared_ptr<const Sprite> picture;
        // An id of 0 or one without a table row leaves the picture null, but the slot still gets
        // its count.
        if (item.id != 0) {
            if (auto row = NumericManager::Instance().GetGamePropsItem(item.id)) picture = SpriteManager::GetSprite(row->mSprite);
        }
        slot->Init(picture, item.count);
        slot->ShowWithScale(1.f, SlotPopSeconds);
    }
}
