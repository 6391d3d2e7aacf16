/*
 * Runs the chest opening from the chest's arrival to the flight of its rewards. The factories set
 * the chest, rewards, start place and callbacks before Show, which animates the chest in and lets
 * Arrived ask for a tap. OpenChest then credits the rewards, runs the claim action and deals the
 * items out, and a second tap sends them flying and closes the page. m_phase ties these steps
 * together: Update acts in the two waiting phases and ignores taps in between. QuietClaim draws
 * and credits without a page.
 */
#include "meta/chest/OpenChestPage.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "meta/chest/ChestDraw.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/UIConst.h"
#include "ui/ProfileAssetCounters.h"
#include "ui/UISound.h"
#include "ui/UIText.h"

#include <utility>

using namespace engine;

namespace {

// The first finger lifted, or the left mouse button.
bool ChestPagePrimaryReleased() {
    if (Input::GetMouseButtonUp(0)) return true;
    return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended;
}

constexpr float kTextPopSeconds = 0.2f;
constexpr float kTextOvershoot = 2.f;

}  // namespace

OpenChestPage* OpenChestPage::Create() {
    GameObject* go = CreateFromPrefab(UIConst::OpenChestPage, true);
    auto* page = go ? go->GetComponent<OpenChestPage>() : nullptr;
    if (!page) {
        DebugLog::LogError("no chest page", kModule);
        if (go) Destroy(*go);
        return nullptr;
    }
    return page;
}

OpenChestPage* OpenChestPage::CreateChestPage(int chestId, const Vector3& fromPos, float scale,
                                              std::function<void()> onClaim, std::function<void()> onClose) {
    OpenChestPage* page = Create();
    if (!page) return nullptr;
    page->SetIsJump(true);
    if (auto row = NumericManager::Instance().GetChestPoolItem(chestId)) {
        // Comes before PlaceChest, which moves the chest object created here.
        page->SetChest(*row);
        // Drawn up front, so the contents are fixed before the player taps. OpenChest draws again
        // if this gave nothing and a row is set.
        page->m_rewards = RandomGetReward(&*row, false);
    } else {
        DebugLog::LogWarning("no chest " + std::to_string(chestId), kModule);
    }
    page->PlaceChest(fromPos, scale);
    page->SetClaimAction(std::move(onClaim));
    if (onClose) page->SetCloseCallback(std::move(onClose));
    page->Show();
    return page;
}

// No table row is involved, so this path creates no chest picture. Without one, Show opens at once
// and deals the rewards out from the grid.
OpenChestPage* OpenChestPage::CreateChestPage(std::vector<ItemCount> rewards, const Vector3& fromPos, float scale,
                                              std::function<void()> onClaim, std::function<void()> onClose) {
    OpenChestPage* page = Create();
    if (!page) return nullptr;
    page->SetIsJump(true);
    page->SetRewards(std::move(rewards));
    page->PlaceChest(fromPos, scale);
    page->SetClaimAction(std::move(onClaim));
    if (onClose) page->SetCloseCallback(std::move(onClose));
    page->Show();
    return page;
}

void OpenChestPage::QuietClaim(int chestId) {
    auto row = NumericManager::Instance().GetChestPoolItem(chestId);
    if (!row) {
        DebugLog::LogWarning("no chest " + std::to_string(chestId) + " to claim", kModule);
        return;
    }
    // Nothing is credited when the draw fails, for example when a group's items and weights do not
    // match.
    if (auto rewards = RandomGetReward(&*row, false)) ChestDraw::Credit(*rewards);
}

std::optional<std::vector<ItemCount>> OpenChestPage::RandomGetReward(const ChestPoolItem* row, bool allowRepeat) {
    return ChestDraw::Draw(row, allowRepeat);
}

void OpenChestPage::SetCloseWithExtraProfileAssetCounters(GameObject* parent, int coinCount) {
    // Held as a Ref, because the parent may be gone by the time the page closes; then no counter
    // is made.
    Ref<GameObject> where(parent);
    SetCloseCallback([where, coinCount] {
        // The bar's coin counter reads the delta when it starts: it begins that much lower and counts up.
        PrefStore::Instance().SetInt(CoinDeltaName, coinCount);
        if (GameObject* p = where.Get()) ProfileAssetCounters::CreateTemp(&p->transform());
        // Reset straight away, so a counter created later does not start short by the same amount.
        PrefStore::Instance().SetInt(CoinDeltaName, 0);
    });
}

void OpenChestPage::SetChest(const ChestPoolItem& row) {
    m_row = row;
    // The old picture and both references are dropped before the early returns below, so a row
    // without a picture does not keep the previous chest.
    if (GameObject* old = m_chestObj.Get()) Destroy(*old);
    m_chestObj = {};
    m_chestAnim = {};
    if (row.mSpine.empty()) return;
    Template t = Resources::Template(row.mSpine);
    Transform* parent = m_chestRoot.Get() ? m_chestRoot.Get() : &transform();
    GameObject* chest = TryInstantiate(t, parent);
    if (!chest) {
        DebugLog::LogWarning("no chest picture " + row.mSpine, kModule);
        return;
    }
    m_chestObj = *chest;
    m_chestAnim = chest->GetComponent<AnimationPlayer>();
}

// Converts into the space of the chest's parent, which is what the local position tweens work in.
// Without a chest or parent the point is returned unchanged.
Vector3 OpenChestPage::ToLocal(const Vector3& world) const {
    const Transform* parent = m_chestObj.Get() ? m_chestObj->transform().parent() : nullptr;
    return parent ? parent->InverseTransformPoint(world) : world;
}

void OpenChestPage::PlaceChest(const Vector3& fromPos, float scale) {
    // Stored even without a chest object. Show builds the leap's squash and stretch from it.
    m_startScale = scale;
    GameObject* chest = m_chestObj.Get();
    if (!chest) return;
    Vector3 local = ToLocal(fromPos);
    // The depth is flattened, so the chest stays in its parent's plane whatever z the caller
    // passes.
    local.z = 0.f;
    chest->transform().SetLocalPosition(local);
    chest->transform().SetLocalScale(Vector3(scale, scale, 1.f));
}

// Without a target rectangle the chest goes to its parent's origin, and TargetScale then gives 1.
Vector3 OpenChestPage::TargetPos() const {
    RectTransform* target = m_targetRect.Get();
    if (!target) return Vector3(0.f);
    Vector3 local = ToLocal(target->position());
    local.z = 0.f;
    return local;
}

float OpenChestPage::TargetScale() const {
    RectTransform* target = m_targetRect.Get();
    return target ? target->localScale().x : 1.f;
}

void OpenChestPage::Show() {
    UIPage::Show();
    // A second Show must not restart the entrance or, without a chest, credit the rewards again.
    if (m_shown) return;
    m_shown = true;
    m_phase = Appearing;
    if (GreatText* great = m_greatText.Get()) great->Show(LocManager::T(enLanguage::KEY_REWARD));
    GameObject* chest = m_chestObj.Get();
    // With no chest to tap, the page skips the waiting phase and opens immediately.
    if (!chest) {
        OpenChest();
        return;
    }
    // Shrunk to nothing here and popped up by Arrived once the chest has landed.
    if (engine::Text* text = m_text.Get()) text->transform().SetLocalScale(Vector3(0.f));
    Transform& t = chest->transform();
    const Vector3 start = t.localPosition();
    const Vector3 target = TargetPos();
    const float s0 = m_startScale;
    Ref<OpenChestPage> self(this);
    Sequence seq = engine::Sequence();
    seq.SetTarget(gameObject());
    // The leap is for a target below the start. It squashes until 0.4 s, rises one m_unit above
    // the start until 0.8 s, lands at 1.2 s and settles at 1.6 s. Its scales are multiples of the
    // start scale, so a chest starting at 0.5 ends at 1, whatever TargetScale says.
    if (m_isJump && target.y < start.y) {
        // A leap down onto the target: a squash, a stretch on the way up, a wide landing, then settling.
        seq.Append(t.DOScale(Vector3(1.1f * s0, 0.9f * s0, s0), 0.4f));
        seq.AppendCallback([] { UISound::Play("ui_swoosh"); });
        const float leapAt = 0.4f;
        // Steady sideways motion combined with the slowing rise and quickening fall below gives a
        // thrown arc.
        seq.Insert(leapAt, t.DOLocalMoveX(target.x, 0.8f).SetEase(Ease::Linear));
        seq.Insert(leapAt, t.DOScale(Vector3(1.2f * s0, 1.8f * s0, 1.5f * s0), 0.4f));
        seq.Insert(leapAt, t.DOLocalMoveY(start.y + m_unit, 0.4f).SetEase(Ease::OutQuad));
        seq.Insert(leapAt + 0.4f, t.DOScale(Vector3(2.4f * s0, 1.6f * s0, 2.f * s0), 0.4f));
        seq.Insert(leapAt + 0.4f, t.DOLocalMoveY(target.y, 0.4f).SetEase(Ease::InQuad));
        seq.AppendCallback([] { UISound::Play("ui_jump"); });
        seq.Append(t.DOScale(Vector3(2.f * s0, 2.f * s0, 2.f * s0), 0.4f));
    } else if (m_isJump) {
        // A target level with or above the start gets a straight glide with no arc, ending at the
        // target's own scale.
        const float ts = TargetScale();
        seq.Append(t.DOLocalMove(target, 0.5f));
        seq.Join(t.DOScale(Vector3(ts, ts, ts), 0.5f));
    } else {
        const float ts = TargetScale();
        // Without a jump the start place is ignored, and the chest grows where it will stand.
        t.SetLocalPosition(target);
        t.SetLocalScale(Vector3(0.f));
        seq.Append(t.DOScale(Vector3(ts, ts, ts), 0.4f).SetEase(Ease::OutBack));
    }
    seq.AppendCallback([self] {
        if (OpenChestPage* page = self.Get()) page->Arrived();
    });
}

void OpenChestPage::Arrived() {
    if (engine::Text* text = m_text.Get()) {
        text->SetText(LocManager::t(enLanguage::KEY_TAP_TO_OPEN));
        UIText::TagLanguage(*text);
        Ref<OpenChestPage> self(this);
        // Taps count once the text has finished growing, so after a leap the chest can be opened
        // about 1.8 s after Show.
        text->transform().DOScale(1.f, kTextPopSeconds).SetEase(Ease::OutBack, kTextOvershoot).OnComplete([self] {
            if (OpenChestPage* page = self.Get()) page->m_phase = WaitingToOpen;
        });
    } else {
        m_phase = WaitingToOpen;
    }
}

void OpenChestPage::OpenChest() {
    // Set first, so another tap during the opening cannot run this method and credit the rewards
    // again.
    m_phase = Opening;
    Vector3 origin(0.f);
    const bool withChest = m_chestObj.Get() != nullptr;
    if (withChest) {
        if (AnimationPlayer* anim = m_chestAnim.Get()) anim->Play("open");
        // The rewards burst from the chest's world position, which DealRewards converts into the
        // grid's space.
        origin = m_chestObj->transform().position();
    } else if (Transform* grid = m_grid.Get()) {
        origin = grid->position();  // the middle of the page stands for the world's origin
    }
    if (!m_rewards && m_row) m_rewards = RandomGetReward(&*m_row, false);
    if (!m_rewards) {
        DebugLog::LogError(EmptyChestText, kModule);
        return;
    }
    // Paid at the opening and not at the last tap, so the later flights are display only. The
    // claim action runs after this and can rely on the new amounts.
    ChestDraw::Credit(*m_rewards);
    if (m_claimAction) m_claimAction();
    DealRewards(origin, withChest);

    // The burst: a copy of the effect a little below where the template has it, sinking, gone after 2 s.
    if (GameObject* effect = m_openEffect.Get()) {
        // The effect may run 0.95 s later, so it holds a Ref and gives up if the template has been
        // destroyed by then.
        Ref<GameObject> effectRef(*effect);
        const float unit = m_unit;
        auto burst = [effectRef, unit] {
            GameObject* tmpl = effectRef.Get();
            if (!tmpl) return;
            GameObject* copy = TryInstantiate(*tmpl, tmpl->transform().parent());
            if (!copy) return;
            // Behind the chest and the rewards, where the template stands.
            copy->transform().SetSiblingIndex(tmpl->transform().GetSiblingIndex() + 1);
            Vector3 p = tmpl->transform().localPosition();
            // With m_unit 100 and the template at y 0, the copy starts at -20 and sinks to -120.
            // That end point is an absolute local height, not an offset from the template.
            p.y -= 0.2f * unit;
            copy->transform().SetLocalPosition(p);
            copy->SetActive(true);
            copy->transform().DOLocalMoveY(-1.2f * unit, 0.3f);
            Destroy(*copy, 2.f);
        };
        // With a chest the burst waits for the lid and comes just before the first reward, which
        // starts at 1.1 s.
        if (withChest) DOVirtual::DelayedCall(0.95f, burst, false).SetTarget(gameObject());
        else burst();
    }
    SwapText(enLanguage::KEY_TAP_TO_CONTINUE, 0.5f, WaitingToContinue);
}

// Needs m_rewards to be set, which OpenChest has checked. The items start at zero size on the
// origin and fly out into one centred row.
void OpenChestPage::DealRewards(const Vector3& origin, bool withChest) {
    const std::vector<ItemCount>& rewards = *m_rewards;
    const int n = static_cast<int>(rewards.size());
    Transform* grid = m_grid.Get() ? m_grid.Get() : &transform();
    const Vector3 localOrigin = grid->InverseTransformPoint(origin);
    // The row is 2.4 steps apart unless that would not fit across the page.
    float spacing = 2.4f * m_unit;
    if (auto* rt = dynamic_cast<RectTransform*>(&transform()); rt && n > 1) {
        const float room = rt->rect().width - 2.f * m_unit;
        // With m_unit 100 on a page 1080 wide the room is 880. Three rewards need 720 and keep the
        // spacing of 240, while five would need 1200 and close up to 176.
        if (room > 0.f && spacing * static_cast<float>(n) > room) spacing = room / static_cast<float>(n);
    }
    const float scale = 2.f * m_itemUnitScale;
    for (int i = 0; i < n; ++i) {
        UIItemCount* item = UIItemCount::Create(grid);
        if (!item) continue;
        item->Init(rewards[static_cast<size_t>(i)]);
        if (engine::Text* countText = item->m_countText.Get()) countText->SetColor(m_countColor);
        Transform& t = item->transform();
        t.SetLocalPosition(Vector3(localOrigin.x, localOrigin.y, 0.f));
        t.SetLocalScale(Vector3(0.f));
        m_showItems.emplace_back(*item);
        // Rewards follow 0.05 s apart. The longer base delay lets the chest's opening animation
        // play first, so the third reward leaves a chest at 1.2 s.
        const float delay = static_cast<float>(i) * 0.05f + (withChest ? 1.1f : 0.15f);
        // Centred on the grid's middle: three rewards 240 apart land at x -240, 0 and 240.
        const Vector3 to((static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * spacing, 2.f * m_unit, 0.f);
        Sequence seq = engine::Sequence();
        seq.SetTarget(t);
        seq.AppendInterval(delay);
        // Tied to the first reward, so the sound plays once for the whole row.
        if (i == 0) seq.AppendCallback([] { UISound::Play("ui_openChest2"); });
        seq.Append(t.DOLocalMove(to, 0.5f).SetEase(Ease::OutBack));
        seq.Join(t.DOScale(scale, 0.5f).SetEase(Ease::OutBack));
        // The fade is separate from the sequence and needs the same delay to stay in step with the
        // flight.
        item->ShowWithFade(0.5f).SetDelay(delay);
    }
}

// Shrinks the text, changes it while it is invisible and pops it back up, then moves to the given
// phase. With a wait of 0.5 s this takes 0.9 s, during which taps do nothing.
void OpenChestPage::SwapText(enLanguage key, float wait, int phaseAfter) {
    engine::Text* text = m_text.Get();
    if (!text) {
        // Without a text to animate the phase changes at once, or the page would never accept the
        // tap that closes it.
        m_phase = phaseAfter;
        return;
    }
    Ref<OpenChestPage> self(this);
    Ref<engine::Text> label(*text);
    Transform& t = text->transform();
    Sequence seq = engine::Sequence();
    seq.SetTarget(t);
    seq.Append(t.DOScale(0.f, kTextPopSeconds));
    seq.AppendCallback([label, key] {
        if (engine::Text* l = label.Get()) {
            l->SetText(LocManager::t(key));
            UIText::TagLanguage(*l);
        }
    });
    seq.AppendInterval(wait);
    seq.Append(t.DOScale(1.f, kTextPopSeconds).SetEase(Ease::OutBack, kTextOvershoot));
    seq.AppendCallback([self, phaseAfter] {
        if (OpenChestPage* page = self.Get()) page->m_phase = phaseAfter;
    });
}

void OpenChestPage::Update() {
    // The phase is not changed when the page closes, so the IsClosing check is what stops a later
    // tap from sending the rewards off again.
    if (IsClosing() || !ChestPagePrimaryReleased()) return;
    if (m_phase == WaitingToOpen) {
        OpenChest();
    } else if (m_phase == WaitingToContinue) {
        for (const Ref<UIItemCount>& ref : m_showItems) {
            // The item's current world position is the start of its flight, so it is read before
            // Close.
            if (UIItemCount* item = ref.Get()) EventBus::FlyAward.Invoke(item->ItemCount(), item->transform().position());
        }
        Close();
    }
}
