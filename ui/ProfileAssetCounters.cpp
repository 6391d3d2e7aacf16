/*
 * Keeps one bar of counters as the main one and hands out copies of it, using two static values: a
 * reference to the bar and its recorded position. OnEnable fills both when the flagged bar first
 * comes up, so CreateTemp returns null until then. A main bar that has moved needs SetMainPos
 * again before a copy lands in the right place. The tween callbacks hold a Ref and test it,
 * because the bar may be destroyed while they still run.
 */
#include "ui/ProfileAssetCounters.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

ProfileAssetCounters* ProfileAssetCounters::Main() { return s_main.Get(); }

void ProfileAssetCounters::ResetMain() {
    s_main.Reset();
    s_mainPos = Vector3(0.f);
}

void ProfileAssetCounters::SetMainPos() {
    if (ProfileAssetCounters* main = s_main.Get()) s_mainPos = main->transform().position();
}

void ProfileAssetCounters::Awake() { Group(); }

CanvasGroup& ProfileAssetCounters::Group() {
    if (!m_group) {
        CanvasGroup* group = GetComponent<CanvasGroup>();
        m_group = group ? *group : gameObject().AddComponent<CanvasGroup>();
    }
    return *m_group;
}

void ProfileAssetCounters::OnEnable() {
    if (!m_main) return;
    m_main = false;  // a copy of this bar is never main
    s_main = *this;
    SetMainPos();
}

void ProfileAssetCounters::OnDestroy() {
    // A copy that goes must not clear the reference to the main bar.
    if (s_main.Get() == this) s_main.Reset();
}

Tween ProfileAssetCounters::Fade(bool isShow) {
    CanvasGroup& group = Group();
    // Hiding has no such jump: it starts from the current opacity.
    if (isShow) group.SetAlpha(0.f);
    Ref<CanvasGroup> ref(group);
    return DOTween::To([ref] { return ref ? ref->alpha() : 0.f; },
                       [ref](float a) {
                           if (ref) ref->SetAlpha(a);
                       },
                       isShow ? 1.f : 0.f, FadeSeconds)
        .SetTarget(transform())
        .SetUpdate(true);
}

ProfileAssetCounters* ProfileAssetCounters::CreateTemp(Transform* parent) {
    ProfileAssetCounters* main = s_main.Get();
    if (!main) return nullptr;
    ProfileAssetCounters* copy = Instantiate(*main, parent);
    if (!copy) return nullptr;
    // Cleared before SetActive below, whose OnEnable would otherwise make the copy the main bar.
    copy->m_main = false;
    auto* from = dynamic_cast<RectTransform*>(&main->transform());
    auto* to = dynamic_cast<RectTransform*>(&copy->transform());
    if (from && to) {
        // Pinned by its centre, so it keeps its size whatever the parent's anchors stretch.
        const Vector2 size = from->rect().size();
        to->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        to->SetSizeDelta(size);
    }
    copy->transform().SetPosition(s_mainPos);
    copy->gameObject().SetActive(true);
    Ref<ProfileAssetCounters> ref(copy);
    // Times add up to 4 s: 0.5 fading in, 3 held, 0.5 fading out, then the object is destroyed.
    Sequence()
        .Append(copy->Fade(true))
        .AppendInterval(TempSeconds)
        .AppendCallback([ref] {
            if (ProfileAssetCounters* c = ref.Get()) {
                c->Fade(false).OnComplete([ref] {
                    if (ref) Destroy(ref->gameObject());
                });
            }
        })
        .SetTarget(copy->transform())
        .SetUpdate(true);
    return copy;
}
