/*
 * Shows a list of rewards in one timed sequence and closes on a tap. The factory hands over the
 * rewards, callbacks and title first and calls Show last, because Show builds the items from the
 * stored list. The sequence runs the claim action early and sets m_canTouch at its very end; until
 * then Update ignores taps. A tap then announces the shown items for their flight and closes the
 * page.
 */
#include "meta/chest/GetRewardPage.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/UIConst.h"
#include "ui/UIText.h"

#include <utility>

using namespace engine;

namespace {

bool RewardPagePrimaryReleased() {
    if (Input::GetMouseButtonUp(0)) return true;
    return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended;
}

}  // namespace

GetRewardPage* GetRewardPage::CreateGetRewardPage(std::vector<ItemCount> rewards, const std::string& title,
                                                  std::function<void()> onClaim, std::function<void()> onClose) {
    GameObject* go = CreateFromPrefab(UIConst::GetRewardPage, true);
    auto* page = go ? go->GetComponent<GetRewardPage>() : nullptr;
    if (!page) {
        DebugLog::LogError("no reward page", kModule);
        // A prefab that was created but lacks the component is removed again, so no dead page
        // stays on screen.
        if (go) Destroy(*go);
        return nullptr;
    }
    page->SetTaskList(std::move(rewards), std::move(onClaim));
    if (onClose) page->SetCloseCallback(std::move(onClose));
    page->SetTitle(title);
    page->Show();
    return page;
}

void GetRewardPage::SetTaskList(std::vector<ItemCount> rewards, std::function<void()> onClaim) {
    m_rewards = std::move(rewards);
    m_claimAction = std::move(onClaim);
}

void GetRewardPage::SetTitle(const std::string& title) {
    if (engine::Text* t = m_titleText.Get()) {
        t->SetText(title);
        UIText::TagLanguage(*t);
    }
}

void GetRewardPage::Show() {
    UIPage::Show();
    // A repeated Show would otherwise build a second set of items and run the claim action again.
    if (m_shown) return;
    m_shown = true;
    m_canTouch = false;
    engine::Text* title = m_titleText.Get();
    engine::Text* bottom = m_bottomText.Get();
    if (title) title->transform().SetLocalScale(Vector3(0.f));
    if (bottom) {
        bottom->SetText(LocManager::t(enLanguage::KEY_TAP_TO_CONTINUE));
        UIText::TagLanguage(*bottom);
        bottom->transform().SetLocalScale(Vector3(0.f));
    }
    // Mask 0.2 s (then the claim), title 0.2 s, then the rewards 0.2 s apart, 0.3 s each, then the line.
    Sequence seq = engine::Sequence();
    seq.SetTarget(gameObject());
    float at = 0.f;
    if (Image* mask = m_mask.Get()) {
        mask->SetAlpha(0.f);
        // The tween holds a Ref instead of a pointer, since the mask may be destroyed while the
        // fade is running.
        Ref<Image> m(*mask);
        seq.Insert(at, DOTween::ToAlpha([m] { return m.Get() ? m->color() : Color(0.f, 0.f, 0.f, 0.f); },
                               [m](Color c) { if (Image* i = m.Get()) i->SetColor(c); }, MaskAlpha, 0.2f)
                           .SetTarget(*mask));
    }
    at += 0.2f;
    Ref<GetRewardPage> self(this);
    // Placed well ahead of the callback that allows taps, so the rewards have been claimed before
    // a tap can close the page.
    seq.InsertCallback(at, [self] {
        if (GetRewardPage* page = self.Get(); page && page->m_claimAction) page->m_claimAction();
    });
    if (title) seq.Insert(at, title->transform().DOScale(1.f, 0.2f));
    at += 0.2f;
    Transform* parent = m_itemParent.Get() ? m_itemParent.Get() : &transform();
    // Three rewards start at 0.4, 0.6 and 0.8 s, so the last is done at 1.1 s, the bottom line at
    // 1.3 s, and taps count from then. Without rewards the line starts at 0.4 s.
    float end = at;
    const int n = static_cast<int>(m_rewards.size());
    for (int i = 0; i < n; ++i) {
        UIItemCount* item = UIItemCount::Create(parent);
        // A failed item takes no time in the sequence, but its cell stays empty because positions
        // go by the reward's index.
        if (!item) continue;
        item->Init(m_rewards[static_cast<size_t>(i)]);
        if (engine::Text* count = item->m_countText.Get()) count->SetColor(m_countColor);
        item->transform().SetLocalPosition(CellPosition(i, n));
        item->transform().SetLocalScale(Vector3(0.f));
        m_showItems.emplace_back(*item);
        seq.Insert(at, item->transform().DOScale(ItemScale, 0.3f).SetEase(Ease::OutBack, 2.f));
        end = at + 0.3f;
        at += 0.2f;
    }
    if (bottom) {
        seq.Insert(end, bottom->transform().DOScale(1.f, 0.2f).SetEase(Ease::OutBack, 2.f));
        end += 0.2f;
    }
    seq.InsertCallback(end, [self] {
        if (GetRewardPage* page = self.Get()) page->m_canTouch = true;
    });
}

// Rows are centred one by one and the block is centred vertically. With 5 rewards, 3 columns and
// cells of 300 by 380, index 0 stands at (-300, 190), while index 4 is second in a last row of two
// and stands at (150, -190).
Vector3 GetRewardPage::CellPosition(int index, int count) const {
    // A column count of zero or less would divide by zero below.
    const int columns = m_columns > 0 ? m_columns : 1;
    const int rows = (count + columns - 1) / columns;
    const int row = index / columns;
    const int inRow = row == rows - 1 ? count - row * columns : columns;
    const int column = index % columns;
    const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * m_cellWidth;
    const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * m_cellHeight;
    return Vector3(x, y, 0.f);
}

void GetRewardPage::Update() {
    if (!m_canTouch || IsClosing() || !RewardPagePrimaryReleased()) return;
    // Cleared before the flights start, so a further tap during closing cannot send the rewards
    // twice.
    m_canTouch = false;
    for (const Ref<UIItemCount>& ref : m_showItems) {
        // The position is read while the items still stand on the page, as the flight starts from
        // there.
        if (UIItemCount* item = ref.Get()) EventBus::FlyAward.Invoke(item->ItemCount(), item->transform().position());
    }
    Close();
}
