/*
 * Draws the days of the gift cycle and carries out a collection. RefreshDisplay reads the stored
 * status and hands each day item its chest row through Init. A tap runs back from On_ClickMe to
 * On_CollectDailyGift, which stores the day as collected before a chest page opens. The item takes
 * its collected look later, from the page's callback, or at once when no page could be made. Show
 * does not restart a run-out cycle, so CheckReset has to come before it.
 */
#include "meta/gift/DailyGiftDialog.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "config/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "meta/MetaText.h"
#include "meta/chest/ChestDraw.h"
#include "meta/chest/OpenChestPage.h"
#include "meta/gift/DailyGift.h"
#include "shell/DebugLog.h"
#include "shell/managers/Timer.h"
#include "ui/UISound.h"
#include "ui/UIText.h"

using namespace engine;

namespace {
constexpr const char* kGiftModule = "DailyGiftDialog";

// A row's text: a text key ("KEY_COLLECTED") in the player's language, anything else as written.
std::string GiftRowText(const std::string& text) {
    if (auto id = TextIdByName(text)) return LocManager::t(*id);
    return text;
}

void SetGiftFace(Image* face, const char* name) {
    if (!face) return;
    if (auto sprite = SpriteManager::GetSprite(name)) face->SetSprite(sprite->texture.path);
}
}  // namespace

// ---- day item ----

void DailyGiftUIItem::Awake() {
    // A listener id of 0 means not bound; the test keeps a repeated Awake from adding a second
    // listener, which would handle one tap twice.
    if (Button* b = m_button.Get(); b && !m_clickListener) m_clickListener = b->onClick.Add(this, &DailyGiftUIItem::On_ClickMe);
}

void DailyGiftUIItem::OnDestroy() {
    if (Button* b = m_button.Get(); b && m_clickListener) b->onClick.Remove(m_clickListener);
    m_clickListener = 0;
}

void DailyGiftUIItem::Init(DailyGiftDialog* dialog, int index, bool collected, const ChestPoolItem& row) {
    m_dialog = Ref<DailyGiftDialog>(dialog);
    m_index = index;
    m_collected = collected;
    // The row is kept because SetCollected redraws later without being given it again.
    m_row = row;
    Refresh();
}

void DailyGiftUIItem::SetCollected() {
    m_collected = true;
    Refresh();
}

void DailyGiftUIItem::SetIcon(Image* icon, const std::string& spriteName, bool fitAspect) {
    if (!icon) return;
    auto sprite = spriteName.empty() ? nullptr : SpriteManager::GetSprite(spriteName);
    // An empty name and an unknown sprite end the same way: the icon's object is hidden, and it is
    // shown again once a sprite is found.
    icon->gameObject().SetActive(sprite != nullptr);
    if (!sprite) return;
    icon->SetSprite(sprite->texture.path);
    icon->SetPreserveAspect(true);
    // A 200 by 100 texture gives the ratio 2. The size test keeps a texture of unknown size from
    // causing a division by zero.
    if (fitAspect && sprite->texture.width > 0.f && sprite->texture.height > 0.f) {
        if (AspectRatioFitter* fit = m_iconFitter.Get()) fit->SetAspectRatio(sprite->texture.width / sprite->texture.height);
    }
}

bool DailyGiftUIItem::ButtonEnabled() const {
    const Button* b = m_button.Get();
    return b && b->interactable();
}

// Draws one of two states from m_collected and m_row. It also sets m_items, which On_ClickMe
// passes to the dialog, so the drawing decides what a tap carries.
void DailyGiftUIItem::Refresh() {
    MetaText::Caption(m_title, LocManager::Format(LocManager::t(enLanguage::KEY_DAY_N), m_index + 1));
    if (GameObject* tick = m_tick.Get()) tick->SetActive(m_collected);
    Button* button = m_button.Get();
    Image* face = button ? button->gameObject().GetComponent<Image>() : nullptr;
    if (m_collected) {
        if (button) button->SetInteractable(false);
        SetGiftFace(face, CollectedPicture);
        // A collected day shows its rewards instead of the chest picture: the first in m_icon, the
        // second, if there is one, in m_icon2. Further rewards get no icon.
        m_items = m_row ? ItemCount::ParseList(m_row->mContent) : std::vector<ItemCount>{};
        SetIcon(m_icon.Get(), m_items.empty() ? std::string() : DailyGift::RewardSprite(m_items[0].id), true);
        SetIcon(m_icon2.Get(), m_items.size() >= 2 ? DailyGift::RewardSprite(m_items[1].id) : std::string(), false);
        MetaText::Caption(m_actionText, m_row ? GiftRowText(m_row->mText) : std::string());
        return;
    }
    // Emptied so that a tap on an unopened day brings no items to On_CollectDailyGift; the
    // contents come from the chest page.
    m_items.clear();
    SetIcon(m_icon.Get(), m_row ? m_row->mSprite : std::string(), true);
    SetIcon(m_icon2.Get(), "", false);
    MetaText::Caption(m_actionText, enLanguage::KEY_COLLECT);
    // Asks the stored status and today's date, not the item's own state, so only today's chest
    // gets a live button. Days ahead stay closed, as does a seventh day with a gap before it.
    const bool open = DailyGift::CanCollect(DailyGift::Status(), DailyGift::DayIndex(), m_index);
    if (button) button->SetInteractable(open);
    SetGiftFace(face, open ? OpenPicture : ClosedPicture);
}

void DailyGiftUIItem::On_ClickMe() {
    UISound::Click();
    if (DailyGiftDialog* dialog = m_dialog.Get()) dialog->On_CollectDailyGift(m_index, m_items);
}

// ---- dialog ----

bool DailyGiftDialog::IsClaimable() { return DailyGift::IsClaimable(); }

bool DailyGiftDialog::CheckReset(bool forceReset) { return DailyGift::CheckReset(forceReset); }

void DailyGiftDialog::Show() {
    UIDialog::Show();
    RefreshDisplay();
}

void DailyGiftDialog::RefreshDisplay() {
    MetaText::Title(*this, enLanguage::KEY_DAILY_GIFT);
    m_status = DailyGift::Status();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        DailyGiftUIItem* item = m_items[static_cast<size_t>(i)].Get();
        if (!item) continue;
        // Day index 0 looks up chest 6 and index 6 looks up chest 12. A day without a row is
        // hidden and not initialised.
        auto row = NumericManager::Instance().GetChestPoolItem(DailyGift::FirstChestId + i);
        item->gameObject().SetActive(row.has_value());
        if (row) item->Init(this, i, DailyGift::IsCollected(m_status, i), *row);
    }
    if (m_tipText) {
        MetaText::Line(m_tipText, Timer::DurationToString(DailyGift::SecondsToMidnight(Timer::Now())));
    }
}

void DailyGiftDialog::On_CollectDailyGift(int index, const std::vector<ItemCount>& items) {
    // Only today's chest, and only once: a second tap before the page is up finds it gone.
    if (!DailyGift::MarkCollected(index)) {
        DebugLog::LogWarning("day " + std::to_string(index + 1) + " cannot be collected now", kGiftModule);
        return;
    }
    if (!items.empty()) ChestDraw::Credit(items);
    m_status = DailyGift::Status();
    // MarkCollected has already refused a negative index. The upper bound is still tested because
    // the list comes from the template and may be shorter than the cycle.
    DailyGiftUIItem* item = index < static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(index)].Get() : nullptr;
    // The day is stored but the item still looks uncollected until the page calls back, so its
    // button is shut here.
    if (item && item->m_button) item->m_button->SetInteractable(false);
    // The callback holds a Ref, not the raw pointer, because the item may be destroyed while the
    // chest page is open.
    Ref<DailyGiftUIItem> ref(item);
    OpenChestPage* page = OpenChestPage::CreateChestPage(
        DailyGift::FirstChestId + index, Vector3(0.f), 1.f,
        [ref] {
            if (DailyGiftUIItem* i = ref.Get()) i->SetCollected();
        },
        {});
    if (!page) {
        // No page to open it on: the chest is paid without one.
        OpenChestPage::QuietClaim(DailyGift::FirstChestId + index);
        if (item) item->SetCollected();
    }
}
