#include "puzzle/page/MergePropsScreenMask.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"

#include <utility>

using namespace engine;

namespace {
constexpr const char* kModule = "MergePropsScreenMask";
}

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
        DebugLog::LogError("no booster mask page", kModule);
        return nullptr;
    }
    s_instance = Ref<MergePropsScreenMask>(*mask);
    mask->UIPage::Show();
    ++mask->m_showing;
    mask->StopFade();
    mask->_isClick = false;
    mask->Fill(propsType);
    if (GameObject* g = mask->m_CheckBtn ? &mask->m_CheckBtn->gameObject() : nullptr) g->SetActive(true);
    for (GameObject* g : {mask->m_PowerGrid.Get(), mask->m_GuideArrow.Get(), mask->m_GuideFinger.Get()}) {
        if (g) g->SetActive(false);
    }
    if (Image* img = mask->m_MaskImg.Get()) {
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

MergePropsScreenMask* MergePropsScreenMask::Hide() {
    MergePropsScreenMask* mask = s_instance.Get();
    if (mask) mask->HideWith(false);
    return mask;
}

void MergePropsScreenMask::OnComplete(std::function<void(bool)> callback) {
    if (MergePropsScreenMask* mask = s_instance.Get()) mask->_onComplete = std::move(callback);
}

bool MergePropsScreenMask::IsShow() {
    MergePropsScreenMask* mask = s_instance.Get();
    return mask && mask->gameObject().activeInHierarchy() && !mask->IsClosing();
}

void MergePropsScreenMask::Awake() {
    if (Button* b = m_CheckBtn.Get(); b && !m_checkListener) m_checkListener = b->onClick.Add(this, &MergePropsScreenMask::On_ClickCheck);
}

void MergePropsScreenMask::OnDisable() {
    StopFade();
    if (m_finger.IsValid()) StopCoroutine(m_finger);
    m_finger = {};
    UIPage::OnDisable();
}

void MergePropsScreenMask::OnDestroy() {
    if (Button* b = m_CheckBtn.Get(); b && m_checkListener) b->onClick.Remove(m_checkListener);
    m_checkListener = 0;
    if (s_instance.Get() == this) s_instance.Reset();
    UIPage::OnDestroy();
}

void MergePropsScreenMask::Fill(int propsType) {
    auto row = NumericManager::Instance().GetGamePropsItem(propsType);
    if (!row) {
        DebugLog::LogWarning("no booster row " + std::to_string(propsType), kModule);
        return;
    }
    if (Image* icon = m_IconImg.Get()) {
        icon->SetSprite("Sprite/" + row->mSprite);
        icon->transform().SetLocalScale(Vector3(IconScale, IconScale, 1.f));
    }
    if (Text* t = m_NameTxt.Get()) t->SetText(LocManager::T(row->mLocName));
    if (Text* t = m_DisTxt.Get()) t->SetText(LocManager::t(row->mLocText));
}

void MergePropsScreenMask::StopFade() {
    if (m_fade.IsActive()) m_fade.Kill();
    m_fade = {};
}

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

void MergePropsScreenMask::HandlePowerBallClick(int) { On_ClickCheck(); }

void MergePropsScreenMask::HideWith(bool confirmed) {
    StopFade();
    if (GameObject* c = m_Content.Get()) c->SetActive(false);
    Ref<MergePropsScreenMask> self(*this);
    const int showing = m_showing;
    FadeMask(_hideCol, [self, confirmed, showing] {
        if (!self) return;
        // Taken out first: the callback may show the card again and set a new one.
        auto callback = std::move(self->_onComplete);
        self->_onComplete = {};
        if (callback) callback(confirmed);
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
    Vector3 local = finger->transform().localPosition();
    local.z = 0.f;
    finger->transform().SetLocalPosition(local);
    if (m_finger.IsValid()) StopCoroutine(m_finger);
    m_finger = StartCoroutine(FingerLoop());
}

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
