/*
 * Dims the screen, shows a booster's card and reports through one callback whether the player
 * confirmed. Show finds or creates the one remembered page, fills the card and fades the mask in;
 * the confirm tap, the back key and Hide all go through HideWith, which fades out, gives the
 * answer and closes. Both fades share one tween handle, so starting one kills the other. A guide
 * arrow can point at a target meanwhile, and LateUpdate keeps the arrow above it and the card
 * clear of the arrow.
 */
#include "puzzle/page/MergePropsScreenMask.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"

#include <algorithm>
#include <utility>

using namespace engine;

namespace {
constexpr const char* kScreenMaskModule = "MergePropsScreenMask";
}

// The page is looked for in order: the remembered instance, one standing in the scene at
// ScenePath, then a new one from the prefab. If all three fail the result is null, so callers must
// check it.
MergePropsScreenMask* MergePropsScreenMask::Show(int propsType, bool) {
    MergePropsScreenMask* mask = s_instance.Get();
    if (!mask) {
        if (GameObject* found = GameObject::Find(ScenePath)) mask = found->GetComponent<MergePropsScreenMask>();
    }
    if (!mask) {
        GameObject* go = CreateFromPrefab(UIConst::MergePropsMaskDialog, true);
        mask = go ? go->GetComponent<MergePropsScreenMask>() : nullptr;
    }
    if (!mask) {
        DebugLog::LogError("no booster mask page", kScreenMaskModule);
        return nullptr;
    }
    s_instance = Ref<MergePropsScreenMask>(*mask);
    mask->UIPage::Show();
    // Numbers this showing, so the end of an earlier fade-out can tell that the card has been
    // shown again and must not be closed.
    ++mask->m_showing;
    mask->StopFade();
    mask->_isClick = false;
    mask->Fill(propsType);
    if (GameObject* g = mask->m_CheckBtn ? &mask->m_CheckBtn->gameObject() : nullptr) g->SetActive(true);
    mask->HideGuideArrow();
    for (GameObject* g : {mask->m_PowerGrid.Get(), mask->m_GuideFinger.Get()}) {
        if (g) g->SetActive(false);
    }
    if (Image* img = mask->m_MaskImg.Get()) {
        // The mask takes taps from the start of the fade, while it still has its hidden colour.
        img->SetRaycastTarget(true);
        img->SetColor(mask->_hideCol);
    }
    if (GameObject* c = mask->m_Content.Get()) c->SetActive(false);
    Ref<MergePropsScreenMask> self(*mask);
    // The card comes only once the screen is dark, so it never seems to float over the board.
    mask->FadeMask(mask->_showCol, [self] {
        if (self && self->m_Content) self->m_Content->SetActive(true);
    });
    return mask;
}

// Counts as a refusal: the callback hears false once the fade-out ends. The returned page may
// still be fading, and is null when none is remembered.
MergePropsScreenMask* MergePropsScreenMask::Hide() {
    MergePropsScreenMask* mask = s_instance.Get();
    if (mask) mask->HideWith(false);
    return mask;
}

// Call this after Show, since without a remembered page the callback is dropped. It replaces a
// callback set earlier.
void MergePropsScreenMask::OnComplete(std::function<void(bool)> callback) {
    if (MergePropsScreenMask* mask = s_instance.Get()) mask->_onComplete = std::move(callback);
}

// Stays true through the fade-out, because HideWith calls Close only when the fade has ended.
bool MergePropsScreenMask::IsShow() {
    MergePropsScreenMask* mask = s_instance.Get();
    return mask && mask->gameObject().activeInHierarchy() && !mask->IsClosing();
}

void MergePropsScreenMask::Awake() {
    // A language changed under the card rewrites its name and text.
    if (!m_langListening) {
        LocManager::onLangChanged.Add(this, &MergePropsScreenMask::On_LangChanged);
        m_langListening = true;
    }
    if (Button* b = m_CheckBtn.Get(); b && !m_checkListener) m_checkListener = b->onClick.Add(this, &MergePropsScreenMask::On_ClickCheck);
}

// Ends all that runs over time on the page: the fade, the arrow's bobbing and the finger's loop.
// Hiding the arrow also puts the card back at its resting place.
void MergePropsScreenMask::OnDisable() {
    StopFade();
    HideGuideArrow();
    if (m_finger.IsValid()) StopCoroutine(m_finger);
    m_finger = {};
    UIPage::OnDisable();
}

void MergePropsScreenMask::OnDestroy() {
    if (Button* b = m_CheckBtn.Get(); b && m_checkListener) b->onClick.Remove(m_checkListener);
    m_checkListener = 0;
    if (m_langListening) LocManager::onLangChanged.Remove(this, &MergePropsScreenMask::On_LangChanged);
    m_langListening = false;
    // Forgotten only if it is this page, so destroying an older one leaves a newer instance
    // remembered.
    if (s_instance.Get() == this) s_instance.Reset();
    UIPage::OnDestroy();
}

void MergePropsScreenMask::Fill(int propsType) {
    m_propsType = propsType;
    auto row = NumericManager::Instance().GetGamePropsItem(propsType);
    if (!row) {
        DebugLog::LogWarning("no booster row " + std::to_string(propsType), kScreenMaskModule);
        return;
    }
    if (Image* icon = m_IconImg.Get()) {
        icon->SetSprite("Sprite/" + row->mSprite);
        icon->transform().SetLocalScale(Vector3(IconScale, IconScale, 1.f));
    }
    if (engine::Text* t = m_NameTxt.Get()) t->SetText(LocManager::T(row->mLocName));
    if (engine::Text* t = m_DisTxt.Get()) t->SetText(LocManager::t(row->mLocText));
}

void MergePropsScreenMask::StopFade() {
    if (m_fade.IsActive()) m_fade.Kill();
    m_fade = {};
}

// Without a mask image, done runs inside this call instead of after FadeTime, so callers must have
// their state ready beforehand. SetUpdate(true) runs the fade on unscaled time, so it also
// finishes while the game is paused.
void MergePropsScreenMask::FadeMask(Color to, std::function<void()> done) {
    StopFade();
    Image* img = m_MaskImg.Get();
    if (!img) {
        if (done) done();
        return;
    }
    Ref<Image> ref(*img);
    m_fade = DOTween::ToColor([ref] { return ref ? ref->color() : Color(0.f, 0.f, 0.f, 0.f); },
                              [ref](Color c) {
                                  if (ref) ref->SetColor(c);
                              },
                              to, FadeTime)
                 .SetTarget(*img)
                 .SetUpdate(true)
                 .OnComplete(std::move(done));
}

void MergePropsScreenMask::On_ClickCheck() {
    // One answer per showing: a second tap while the card fades must not confirm twice.
    if (_isClick) return;
    _isClick = true;
    HideWith(true);
}

// Shares the confirm button's path and its one answer per showing; the argument plays no part.
void MergePropsScreenMask::HandlePowerBallClick(int) { On_ClickCheck(); }

void MergePropsScreenMask::CancelPage() {
    // Closing the page outright would leave its caller waiting for an answer (a booster armed for
    // good); already answered, the card is on its way out anyway.
    if (_isClick || IsClosing()) return;
    _isClick = true;
    HideWith(false);
}

void MergePropsScreenMask::HideWith(bool confirmed) {
    StopFade();
    HideGuideArrow();
    if (GameObject* c = m_Content.Get()) c->SetActive(false);
    Ref<MergePropsScreenMask> self(*this);
    // If showing 3 is fading out and its callback calls Show, m_showing becomes 4; 3 no longer
    // matches and the page stays open.
    const int showing = m_showing;
    FadeMask(_hideCol, [self, confirmed, showing] {
        if (!self) return;
        // Taken out first: the callback may show the card again and set a new one.
        auto callback = std::move(self->_onComplete);
        self->_onComplete = {};
        if (callback) callback(confirmed);
        // Tested again because the callback may have destroyed the page.
        if (self && self->m_showing == showing) self->Close();
    });
}

void MergePropsScreenMask::FingerClick(const Vector3& position) {
    FadeMask(_showCol, {});
    if (GameObject* c = m_Content.Get()) {
        for (const char* name : {"top", "mid"}) {
            if (Transform* child = c->transform().Find(name)) child->gameObject().SetActive(false);
        }
    }
    GameObject* finger = m_GuideFinger.Get();
    if (!finger) return;
    finger->SetActive(true);
    finger->transform().SetPosition(position);
    // The position given is in world space; zeroing the local z puts the finger on its parent's
    // plane.
    Vector3 local = finger->transform().localPosition();
    local.z = 0.f;
    finger->transform().SetLocalPosition(local);
    // A second call replaces the running loop, or two loops would both be changing the finger's
    // sprite.
    if (m_finger.IsValid()) StopCoroutine(m_finger);
    m_finger = StartCoroutine(FingerLoop());
}

// Runs until FingerClick or OnDisable stops it. The only wait is inside the inner loop, so
// m_GuideFingerSprite must hold at least one frame.
Coroutine MergePropsScreenMask::FingerLoop() {
    for (;;) {
        for (const std::string& frame : m_GuideFingerSprite) {
            if (GameObject* f = m_GuideFinger.Get()) {
                if (auto* img = f->GetComponent<Image>()) img->SetSprite(frame);
            }
            co_await Wait::Realtime(FingerFrameTime);
        }
    }
}

void MergePropsScreenMask::ShowGuideArrow(Transform& target) {
    GameObject* arrow = m_GuideArrow.Get();
    if (!arrow) return;
    m_arrowTarget = Ref<Transform>(target);
    arrow->SetActive(true);
    PlaceGuideArrow();
    // The picture bobs inside the arrow's frame, so the frame can follow the target every frame.
    Transform& art = arrow->transform().childCount() > 0 ? *arrow->transform().GetChild(0) : arrow->transform();
    // Killing the old bob and returning to zero makes a repeated call start from rest. The picture
    // then swings between 0 and -BobHeight, towards the target.
    if (m_bob.IsActive()) m_bob.Kill();
    art.SetLocalPosition(Vector3(0.f, 0.f, 0.f));
    m_bob = art.DOLocalMoveY(-BobHeight, BobTime).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
}

bool MergePropsScreenMask::IsArrowShowing() const {
    const GameObject* arrow = m_GuideArrow.Get();
    return arrow && arrow->activeSelf();
}

void MergePropsScreenMask::HideGuideArrow() {
    if (m_bob.IsActive()) m_bob.Kill();
    m_bob = {};
    m_arrowTarget.Reset();
    if (GameObject* arrow = m_GuideArrow.Get()) arrow->SetActive(false);
    // The resting place is set only once the arrow has been placed beside a card. Clearing it
    // makes the next arrow record it afresh.
    if (m_contentRest) {
        if (auto* card = m_Content ? dynamic_cast<RectTransform*>(&m_Content->transform()) : nullptr) {
            card->SetAnchoredPosition(*m_contentRest);
        }
        m_contentRest.reset();
    }
}

void MergePropsScreenMask::LateUpdate() { PlaceGuideArrow(); }

void MergePropsScreenMask::PlaceGuideArrow() {
    GameObject* arrow = m_GuideArrow.Get();
    Transform* target = m_arrowTarget.Get();
    if (!arrow || !target || !arrow->activeSelf()) return;
    // Just above the target's top edge, whatever its size; the target may move (the bar follows the
    // collect panel), so this runs every frame.
    auto* targetRect = dynamic_cast<RectTransform*>(target);
    auto* arrowRect = dynamic_cast<RectTransform*>(&arrow->transform());
    if (!targetRect || !arrowRect) {
        arrow->transform().SetPosition(target->position());
        return;
    }
    const float scale = arrowRect->lossyScale().y > 0.f ? arrowRect->lossyScale().y : 1.f;
    const Vector3 top = targetRect->TransformPoint(Vector3(targetRect->rect().center().x, targetRect->rect().y + targetRect->rect().height, 0.f));
    // Sizes are in the arrow's units and positions in world units, hence the scale. With a gap of
    // 10, a height of 80 and a scale of 0.5, the lift is (10 + 40) * 0.5 = 25.
    const float lift = (ArrowGap + arrowRect->rect().height * 0.5f) * scale;
    arrow->transform().SetPosition(top + Vector3(0.f, lift, 0.f));

    // The card moves up out of the arrow's way (a target low on the screen would put the arrow on it),
    // as far as the top of the page allows.
    auto* card = m_Content ? dynamic_cast<RectTransform*>(&m_Content->transform()) : nullptr;
    auto* page = dynamic_cast<RectTransform*>(&transform());
    if (!card || !page) return;
    // Recorded once, before the card is first moved; later frames would record a raised position.
    if (!m_contentRest) m_contentRest = card->anchoredPosition();
    const Transform* cardParent = card->parent();
    const float cardScale = cardParent && cardParent->lossyScale().y > 0.f ? cardParent->lossyScale().y : 1.f;
    const Rect r = card->rect();
    const float arrowTop = top.y + lift + arrowRect->rect().height * 0.5f * scale;
    // Measured from rest every frame. Measured from its raised place, the card would already look
    // clear, get a lift of 0 and drop back.
    card->SetAnchoredPosition(*m_contentRest);
    const float cardBottom = card->TransformPoint(Vector3(0.f, r.y, 0.f)).y;
    float up = std::max(0.f, arrowTop + CardClearance * cardScale - cardBottom);
    const float pageTop = page->TransformPoint(Vector3(0.f, page->rect().y + page->rect().height, 0.f)).y;
    const float cardTop = card->TransformPoint(Vector3(0.f, r.y + r.height, 0.f)).y;
    // At scale 1 with a clearance of 20, an arrow top at 500 and a card bottom at 450 ask for 70.
    // A page top at 1000 and a card top at 940 leave 40, so the card rises 40; with no room it
    // stays at rest.
    up = std::min(up, std::max(0.f, pageTop - CardClearance * cardScale - cardTop));
    // The lift is in world units, so it is divided back into the parent's units: 40 at a scale of
    // 0.5 becomes 80.
    card->SetAnchoredPosition(*m_contentRest + Vector2(0.f, up / cardScale));
}
