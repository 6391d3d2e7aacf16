/*
 * Draws one ranking row and passes a tap on the player's own chest to the dialog. SetData must
 * come first: it stores the dialog, place, record and chest row that the other methods read.
 * RefreshDisplay can then run again on its own, and OnClickChest ends in the dialog's ClaimChest.
 */
#include "meta/starmatch/StarMatchUIItem.h"

#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "meta/MetaText.h"
#include "meta/starmatch/StarMatchDialog.h"
#include "persistence/DataManager.h"

#include <string>

using namespace engine;

const char* StarMatchUIItem::RankIcon(int position) {
    switch (position) {
        case 0: return "Sprite/ui2/round5";
        case 1: return "Sprite/ui2/round6";
        case 2: return "Sprite/ui2/round7";
        default: return "Sprite/ui2/round8";
    }
}

// Place 0 gives chest row 13, place 4 gives row 17.
int StarMatchUIItem::ChestId() const { return StarMatchDialog::PrizeChestId(m_position); }

void StarMatchUIItem::Awake() {
    if (Button* b = m_chestBtn.Get(); b && !m_chestListener) {
        Ref<StarMatchUIItem> self(this);
        m_chestListener = b->onClick.Add([self] {
            if (self) self->OnClickChest();
        });
    }
}

void StarMatchUIItem::OnDestroy() {
    if (Button* b = m_chestBtn.Get(); b && m_chestListener) b->onClick.Remove(m_chestListener);
    m_chestListener = 0;
}

void StarMatchUIItem::SetData(StarMatchDialog* dialog, int position, const StarMatchRecord& record) {
    m_dialog = Ref<StarMatchDialog>(dialog);
    // Has to be set before the chest lookup below, since ChestId reads it: position 2 fetches row
    // 15.
    m_position = position;
    m_record = record;
    m_isMine = !StarMatchDialog::IsBot(record);
    m_chestRow = NumericManager::Instance().GetChestPoolItem(ChestId());
    RefreshDisplay();
}

void StarMatchUIItem::RefreshDisplay() {
    if (Image* bg = m_bg.Get()) bg->SetSprite(m_isMine ? OwnBackground : OtherBackground);
    if (Image* icon = m_rankIcon.Get()) icon->SetSprite(RankIcon(m_position));
    MetaText::Line(m_rankText, std::to_string(m_position + 1));
    std::string name = m_record.name.value_or(std::string());
    // The profile's current name wins over the one stored in the record, which stays as the
    // fallback.
    if (m_isMine) name = DataManager::Instance().GetProfile().playerName.value_or(name);
    MetaText::Line(m_nameText, name);
    MetaText::Line(m_starsText, std::to_string(m_record.stars));
    // Without a chest row or a sprite name the icon keeps the template's picture.
    if (Image* chest = m_chestIcon.Get(); chest && m_chestRow && !m_chestRow->mSprite.empty()) {
        chest->SetSprite("Sprite/" + m_chestRow->mSprite);
    }
    if (GameObject* mark = m_claimMark.Get()) mark->SetActive(m_isMine && StarMatchDialog::IsClaimable());
}

void StarMatchUIItem::OnClickChest() {
    // Every row's chest button leads here, so other participants' rows are turned away;
    // claimability is asked again because it may have changed since the row was drawn.
    if (!m_isMine || !StarMatchDialog::IsClaimable()) return;
    StarMatchDialog* dialog = m_dialog.Get();
    if (!dialog) return;
    // Without a chest icon the row's own position serves as the starting point.
    const Vector3 from = m_chestIcon ? m_chestIcon->transform().position() : transform().position();
    dialog->ClaimChest(*this, from);
}
