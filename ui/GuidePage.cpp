/*
 * Runs the one guide page: a darkening mask, a copy of the control being explained, and a hand, an
 * arrow and a text bubble around it. Create finds or makes the page and switches it on, and
 * OnEnable wipes what the last showing left, so the hand, arrow and text are set after Create.
 * SetArrow and the object form of SetFinger both go through Highlight, which replaces the earlier
 * copy. SetTextByArrow works from the arrow's present place and direction, so SetArrow comes
 * before it. Tweens and coroutines are kept in members so that a later call can stop them.
 */
#include "ui/GuidePage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"
#include "ui/UIText.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace engine;

namespace {

constexpr const char* kGuideModule = "GuidePage";

void SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}

RectTransform* RectOf(GameObject* go) { return go ? dynamic_cast<RectTransform*>(&go->transform()) : nullptr; }

// Turns rect units into world lengths: a height of 100 at scale 0.5 covers 50. A zero or negative
// scale counts as 1.
float ScaleY(const Transform& t) {
    const float s = t.lossyScale().y;
    return s > 0.f ? s : 1.f;
}

}  // namespace

// ---- finding the one page ----

GuidePage* GuidePage::Instance() {
    // A page already marked for destruction is passed over, and the scene path is searched
    // instead. Nothing is created here.
    if (GuidePage* page = s_instance.Get(); page && !page->gameObject().IsDestroyPending()) return page;
    if (GameObject* found = GameObject::Find(ScenePath)) {
        if (auto* page = found->GetComponent<GuidePage>()) {
            s_instance = Ref<GuidePage>(*page);
            return page;
        }
    }
    return nullptr;
}

GuidePage* GuidePage::FindOrCreate() {
    if (GuidePage* page = Instance()) return page;
    // Kept when closed: the next guide reuses it instead of making another canvas.
    GameObject* go = CreateFromPrefab(UIConst::GuidePage, false);
    GuidePage* page = go ? go->GetComponent<GuidePage>() : nullptr;
    if (!page) {
        DebugLog::LogError("no guide page", kGuideModule);
        return nullptr;
    }
    s_instance = Ref<GuidePage>(*page);
    return page;
}

GuidePage* GuidePage::Create(float duration) {
    GuidePage* page = FindOrCreate();
    if (!page) return nullptr;
    page->gameObject().SetActive(true);
    // An earlier countdown must not close the new showing: Create(3.f) followed a second later by
    // Create(0.f) leaves the page up with no timer.
    if (page->m_hide.IsValid()) page->StopCoroutine(page->m_hide);
    page->m_hide = {};
    if (duration > 0.f) page->m_hide = page->StartCoroutine(page->HideAfter(duration));
    return page;
}

GuidePage* GuidePage::Create(bool isTrue) {
    GuidePage* page = FindOrCreate();
    if (!page) return nullptr;
    if (page->m_hide.IsValid()) page->StopCoroutine(page->m_hide);
    page->m_hide = {};
    page->gameObject().SetActive(isTrue);
    return page;
}

void GuidePage::HideIfShown() {
    // Goes through Instance rather than FindOrCreate, so a request to hide never makes a page.
    if (GuidePage* page = Instance(); page && page->gameObject().activeSelf()) page->gameObject().SetActive(false);
}

Coroutine GuidePage::HideAfter(float duration) {
    co_await Wait::Realtime(duration);
    gameObject().SetActive(false);
}

// ---- lifecycle ----

void GuidePage::Awake() {
    // The mask's button starts out not answering. OnEnable does not touch this, so a later
    // SetMaskClickable carries over into the next showing.
    if (Button* b = MaskButton()) b->SetInteractable(false);
}

void GuidePage::OnEnable() {
    UIPage::OnEnable();
    // Each showing starts clear: no dark yet, nothing lifted, no hand, bubble or arrow.
    StopMaskFade();
    // Full transparency is also the starting point for the fade in Show.
    if (Image* mask = m_maskImg.Get()) mask->SetColor(Color(0.f, 0.f, 0.f, 0.f));
    ClearHighlight();
    SetFinger(false);
    SetActive(m_textObj, false);
    if (m_shake.IsActive()) m_shake.Kill();
    m_shake = {};
    SetActive(m_arrowObj, false);
}

void GuidePage::OnDisable() {
    StopMaskFade();
    if (m_finger.IsValid()) StopCoroutine(m_finger);
    m_finger = {};
    // Only the handle is dropped, since HideAfter may be the very code switching the page off.
    m_hide = {};
    UIPage::OnDisable();
}

void GuidePage::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
    UIPage::OnDestroy();
}

// ---- the mask ----

void GuidePage::Show() {
    UIPage::Show();
    StopMaskFade();
    Image* mask = m_maskImg.Get();
    if (!mask) return;
    // The tween's callbacks hold a Ref, so a mask destroyed during the fade is skipped rather than
    // touched.
    Ref<Image> ref(*mask);
    // The fade starts from the mask's present colour, so a second Show carries on from the
    // darkness already reached.
    m_maskFade = DOTween::ToAlpha([ref] { return ref ? ref->color() : Color(0.f, 0.f, 0.f, 0.f); },
                                  [ref](Color c) {
                                      if (ref) ref->SetColor(c);
                                  },
                                  MaskAlpha, MaskFadeTime)
                     .SetTarget(*mask)
                     .SetUpdate(true);
}

void GuidePage::StopMaskFade() {
    if (m_maskFade.IsActive()) m_maskFade.Kill();
    m_maskFade = {};
}

Button* GuidePage::MaskButton() const {
    Image* mask = m_maskImg.Get();
    return mask ? mask->gameObject().GetComponent<Button>() : nullptr;
}

void GuidePage::SetMaskClickable(bool isTrue) {
    // The mask takes every press either way; this only says whether its own button answers.
    if (Button* b = MaskButton()) b->SetInteractable(isTrue);
}

bool GuidePage::IsMaskClickable() const {
    const Button* b = MaskButton();
    return b && b->interactable();
}

// ---- the lifted control ----

void GuidePage::ClearHighlight() {
    // The pulse animates the copy's transform, so it stops before the copy is destroyed.
    if (m_pulse.IsActive()) m_pulse.Kill();
    m_pulse = {};
    if (GameObject* old = m_interactableObj.Get()) Destroy(*old);
    // Reset right away, so FingerLoop no longer finds a copy that is on its way out.
    m_interactableObj.Reset();
}

GameObject* GuidePage::Highlight(GameObject& obj, std::function<void()> clickAction) {
    // The earlier copy goes first, so a failed copy below leaves nothing highlighted. The control
    // itself is not changed.
    ClearHighlight();
    GameObject* parent = m_contentParent.Get();
    if (!parent) parent = &gameObject();
    GameObject* copy = TryInstantiate(obj, &parent->transform());
    if (!copy) {
        DebugLog::LogWarning("cannot copy " + obj.name() + " for the guide", kGuideModule);
        return nullptr;
    }
    copy->SetActive(true);
    // Where the control is and as big, whatever the anchors it had in its own parent.
    auto* from = dynamic_cast<RectTransform*>(&obj.transform());
    if (auto* to = RectOf(copy); to && from) {
        // With both anchors on one point, the size delta is the size itself. Stretched anchors
        // would add the new parent's size to it.
        to->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // SetPosition places the pivot, so the copy needs the same pivot to cover the control
        // exactly.
        to->SetPivot(from->pivot());
        to->SetSizeDelta(from->rect().size());
    }
    const Vector3 lossy = obj.transform().lossyScale();
    const Vector3 parentLossy = parent->transform().lossyScale();
    // Gives the local scale that yields the control's world scale under the new parent: 1 under a
    // parent at 0.5 needs 2. A zero parent scale would divide by zero, so the control's own scale
    // is used.
    auto ratio = [](float a, float b) { return b != 0.f ? a / b : a; };
    // Kept in a member because FingerLoop returns the copy to this scale before each pulse.
    m_interactableScale = Vector3(ratio(lossy.x, parentLossy.x), ratio(lossy.y, parentLossy.y), 1.f);
    copy->transform().SetLocalScale(m_interactableScale);
    copy->transform().SetPosition(obj.transform().position());

    // With no action given, the copy's buttons stay as they were cloned.
    if (clickAction) {
        // Every button of the copy answers with the action alone: the control's own listeners (the
        // copy's components added theirs as it woke) must not run behind the guide's back.
        auto buttons = copy->GetComponentsInChildren<Button>(true);
        // A control without any button gets one on the copy's root, so that the action has
        // something to hang on.
        if (buttons.empty()) buttons.push_back(&copy->AddComponent<Button>());
        for (Button* b : buttons) {
            b->onClick = ListenerList<>{};
            b->onClick.Add(clickAction);
            // The copy answers even when the control it was made from is disabled.
            b->SetInteractable(true);
        }
    }
    m_interactableObj = Ref<GameObject>(*copy);
    return copy;
}

// ---- the arrow ----

Vector2 GuidePage::ArrowDirection() const {
    switch (m_dirct) {
        case ArrowDirct::Up: return {0.f, 1.f};
        case ArrowDirct::Down: return {0.f, -1.f};
        case ArrowDirct::Left: return {-1.f, 0.f};
        case ArrowDirct::Right: return {1.f, 0.f};
    }
    return {0.f, -1.f};
}

// World distance from the arrow's middle to its tip or tail. The height serves for every
// direction, because turning the arrow leaves its rect unchanged.
float GuidePage::ArrowHalfLength() const {
    RectTransform* rt = RectOf(m_arrowObj.Get());
    return rt ? rt->rect().height * 0.5f * ScaleY(*rt) : 0.f;
}

void GuidePage::SetArrow(GameObject& obj, const Vector3& arrowPos, ArrowDirct dirct, std::function<void()> clickAction) {
    // The control is highlighted even when the page has no arrow object.
    Highlight(obj, std::move(clickAction));
    GameObject* arrow = m_arrowObj.Get();
    if (!arrow) return;
    // Stored before ArrowDirection is called, which reads it; SetTextByArrow relies on it later
    // too.
    m_dirct = dirct;
    arrow->SetActive(true);
    // The old shake loops without end around the old place, so it is stopped before the arrow
    // moves.
    if (m_shake.IsActive()) m_shake.Kill();
    arrow->transform().SetPosition(arrowPos);
    // The picture points down; turned so that its tip runs along the direction asked for.
    const Vector2 d = ArrowDirection();
    // Turning (0, -1) by an angle a gives (sin a, -cos a), hence this order of arguments: Down
    // gives 0, Right 90, Up 180 and Left -90 degrees.
    const float degrees = std::atan2(d.x, -d.y) * 180.f / 3.14159265f;
    arrow->transform().SetLocalEulerAngles(Vector3(0.f, 0.f, degrees));
    m_shake = arrow->transform()
                  .DOShakePosition(ShakeTime, Vector3(0.f, ShakeStrength, 0.f), 1, 0.f, false)
                  .SetLoops(-1)
                  .SetUpdate(true);
}

// Only computes a place, moving nothing; the result is meant as a world position such as SetArrow
// takes.
Vector3 GuidePage::ArrowPosFor(const RectTransform& target, ArrowDirct dirct, float gap) const {
    const Rect r = target.rect();
    Vector2 d{0.f, -1.f};
    switch (dirct) {
        case ArrowDirct::Up: d = {0.f, 1.f}; break;
        case ArrowDirct::Down: d = {0.f, -1.f}; break;
        case ArrowDirct::Left: d = {-1.f, 0.f}; break;
        case ArrowDirct::Right: d = {1.f, 0.f}; break;
    }
    // The target's edge that faces the arrow: an arrow pointing down stands over the top edge.
    const Vector3 edge = target.TransformPoint(Vector3(r.center().x - d.x * r.width * 0.5f, r.center().y - d.y * r.height * 0.5f, 0.f));
    const float scale = ScaleY(target);
    RectTransform* arrow = RectOf(m_arrowObj.Get());
    const float half = arrow ? arrow->rect().height * 0.5f * ScaleY(*arrow) : 0.f;
    // Distance from the target's edge to the arrow's middle. The shake is added so that its swing
    // does not use up the gap: a gap of 10 and an arrow 80 high, at scale 1, give 50 plus
    // ShakeStrength.
    const float away = gap * scale + half + ShakeStrength * scale;
    // Steps back against the direction: for Down, subtracting (0, -1) times the distance puts the
    // arrow above the edge.
    return edge - Vector3(d.x, d.y, 0.f) * away;
}

bool GuidePage::IsArrowShowing() const {
    const GameObject* arrow = m_arrowObj.Get();
    return arrow && arrow->activeSelf();
}

// ---- the bubble ----

void GuidePage::SetText(const std::string& text, const Vector3& position) {
    GameObject* bubble = m_textObj.Get();
    if (!bubble) return;
    bubble->SetActive(true);
    bubble->transform().SetPosition(position);
    if (Text* t = m_bubbleText.Get()) {
        t->SetText(text);
        UIText::TagLanguage(*t);
    }
    // Plain text has no pointer; SetTextByArrow switches it on again afterwards.
    SetActive(m_bubblePointer, false);
}

void GuidePage::SetTextByArrow(const std::string& text) {
    GameObject* arrow = m_arrowObj.Get();
    RectTransform* bubble = RectOf(m_textObj.Get());
    // Without a showing arrow there is nothing to line up with, so the bubble stays as it is.
    if (!arrow || !arrow->activeSelf() || !bubble) return;
    const Vector2 d = ArrowDirection();
    const float scale = ScaleY(*bubble);
    const Rect r = bubble->rect();
    // One component of the direction is 0 and the other 1 or -1, so this picks half the height or
    // half the width. A bubble of 400 by 120 at scale 1 gives 60 for Down and 200 for Left.
    const float bubbleHalf = (std::abs(d.x) * r.width + std::abs(d.y) * r.height) * 0.5f * scale;
    // The end away from the tip, moved out by the shake so that the swinging arrow stays clear of
    // the bubble.
    const Vector3 tail = arrow->transform().position() - Vector3(d.x, d.y, 0.f) * (ArrowHalfLength() + ShakeStrength * scale);
    Vector3 at = tail - Vector3(d.x, d.y, 0.f) * (BubbleGap * scale + bubbleHalf);
    // Kept inside the page, so a control near an edge still gets a whole bubble.
    if (auto* page = dynamic_cast<RectTransform*>(&transform())) {
        const Rect p = page->rect();
        const Vector3 lo = page->TransformPoint(Vector3(p.x, p.y, 0.f));
        const Vector3 hi = page->TransformPoint(Vector3(p.x + p.width, p.y + p.height, 0.f));
        const float hw = r.width * 0.5f * scale + BubbleMargin * scale;
        const float hh = r.height * 0.5f * scale + BubbleMargin * scale;
        // std::clamp needs its low bound no higher than its high one, so a bubble too wide for the
        // page is left unclamped. On a page from 0 to 1000 with hw = 220, an x of 900 becomes 780.
        if (hi.x - lo.x > 2.f * hw) at.x = std::clamp(at.x, lo.x + hw, hi.x - hw);
        if (hi.y - lo.y > 2.f * hh) at.y = std::clamp(at.y, lo.y + hh, hi.y - hh);
    }
    // Must come before the pointer is placed, because SetText moves the bubble and hides the
    // pointer.
    SetText(text, at);
    // The bubble's point sits on the side of the arrow, straight across from it.
    if (GameObject* pointer = m_bubblePointer.Get(); pointer && d.y < 0.f) {
        // Only an arrow pointing down, with the bubble placed above it, gets the pointer.
        pointer->SetActive(true);
        Vector3 p = pointer->transform().position();
        // Keeps the pointer 60 units in from the bubble's sides: a width of 400 at scale 1 lets it
        // move 140 either way from the middle.
        const float hw = r.width * 0.5f * scale - 60.f * scale;
        p.x = std::clamp(arrow->transform().position().x, at.x - hw, at.x + hw);
        pointer->transform().SetPosition(p);
    }
}

bool GuidePage::IsTextShowing() const {
    const GameObject* bubble = m_textObj.Get();
    return bubble && bubble->activeSelf();
}

// ---- the hand ----

void GuidePage::SetFinger(GameObject& obj, std::function<void()> clickAction) {
    GameObject* copy = Highlight(obj, std::move(clickAction));
    // If the copy failed, the hand still goes to the control itself. The copy is made first
    // because the loop started here pulses it at once.
    SetFinger(copy ? copy->transform().position() : obj.transform().position());
}

void GuidePage::SetFinger(bool isTrue) {
    // True only shows the hand where it last was; the press loop is started by the overload that
    // takes a position.
    SetActive(m_handObj, isTrue);
    if (!isTrue) {
        if (m_finger.IsValid()) StopCoroutine(m_finger);
        m_finger = {};
        if (m_pulse.IsActive()) m_pulse.Kill();
        m_pulse = {};
    }
}

void GuidePage::SetFinger(const Vector3& position) {
    GameObject* hand = m_handObj.Get();
    if (!hand) return;
    hand->SetActive(true);
    hand->transform().SetPosition(position);
    // The loop never ends by itself, so the old one is stopped, or two would fight over the hand's
    // sprite.
    if (m_finger.IsValid()) StopCoroutine(m_finger);
    m_finger = StartCoroutine(FingerLoop());
}

bool GuidePage::IsFingerShowing() const {
    const GameObject* hand = m_handObj.Get();
    return hand && hand->activeSelf();
}

void GuidePage::SetHandSprite(int index) {
    if (GameObject* hand = m_handObj.Get()) {
        // The index is used unchecked, so m_handSprites must hold entries 0 and 1, the two that
        // FingerLoop asks for.
        if (auto* img = hand->GetComponent<Image>()) img->SetSprite(m_handSprites[static_cast<size_t>(index)]);
    }
}

Coroutine GuidePage::FingerLoop() {
    // Press, lift, press, lift, rest: 1.5 s a round, the lifted control pulsing with the first press.
    for (;;) {
        // Looked up afresh each round, since Highlight may have replaced or removed the copy
        // during the waits.
        if (GameObject* copy = m_interactableObj.Get()) {
            if (m_pulse.IsActive()) m_pulse.Kill();
            // A pulse cut short leaves the copy at some in-between scale; starting from the stored
            // one keeps the size from drifting.
            copy->transform().SetLocalScale(m_interactableScale);
            m_pulse = copy->transform().DOScale(m_interactableScale * PulseScale, PulseTime).SetEase(Ease::Flash, static_cast<float>(PulseFlashes)).SetUpdate(true);
        }
        SetHandSprite(1);
        co_await Wait::Realtime(0.2f);
        SetHandSprite(0);
        co_await Wait::Realtime(0.2f);
        SetHandSprite(1);
        co_await Wait::Realtime(0.2f);
        SetHandSprite(0);
        co_await Wait::Realtime(0.9f);
    }
}
