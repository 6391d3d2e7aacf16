/*
 * Fills a card with an element's picture, name and introduction, then closes it on a release. Open
 * makes the page and hands the id to SetElement; showing it is a separate step. FadeIn starts a
 * timed wait that sets m_touchable, and Update does nothing until that flag is up.
 */
#include "ui/ElementInfoPage.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "config/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"
#include "ui/UIText.h"

using namespace engine;

namespace {
constexpr const char* kElementInfoModule = "ElementInfoPage";
}

ElementInfoPage* ElementInfoPage::Open(int elementId) {
    GameObject* go = CreateFromPrefab(UIConst::ElementInfoPage, true);
    auto* page = go ? go->GetComponent<ElementInfoPage>() : nullptr;
    if (!page) {
        DebugLog::LogError("no element info page", kElementInfoModule);
        // The prefab was made but lacks the component, so the object is removed rather than left
        // on screen.
        if (go) Destroy(*go);
        return nullptr;
    }
    page->SetElement(elementId);
    return page;
}

int ElementInfoPage::NameTextId(int elementId) {
    // Element ids as the board knows them: the lidded box 0, the lock 2, the key 3.
    switch (elementId) {
        case 0: return static_cast<int>(enLanguage::KEY_ELEMENT_BOX_NAME);
        case 2: return static_cast<int>(enLanguage::KEY_ELEMENT_LOCK_NAME);
        case 3: return static_cast<int>(enLanguage::KEY_ELEMENT_KEY_NAME);
        default: return 0;
    }
}

void ElementInfoPage::SetElement(int elementId) {
    auto row = NumericManager::Instance().GetElementItem(elementId);
    if (!row) DebugLog::LogWarning("no element row " + std::to_string(elementId), kElementInfoModule);
    if (Image* icon = m_iconImg.Get()) {
        auto sprite = SpriteManager::GetSprite("element/element" + std::to_string(elementId));
        icon->gameObject().SetActive(sprite != nullptr);
        if (sprite) icon->SetSprite(sprite->texture.path);
    }
    if (Text* t = m_nameTxt.Get()) {
        const int name = NameTextId(elementId);
        // Ids without a name text fall back to the row's own name, and to an empty string without
        // a row.
        t->SetText(name ? LocManager::t(name) : std::string(row ? row->mName : ""));
        UIText::TagLanguage(*t);
    }
    // No title: the name above says what the element is.
    SetText("", row && row->mIntroduction ? LocManager::t(row->mIntroduction) : std::string());
}

void ElementInfoPage::FadeIn(float duration) {
    m_touchable = false;
    UIPage::FadeIn(duration);
    // An earlier wait would open the page too soon: after FadeIn(1) at 0 s and again at 0.5 s, it
    // would end at 1 s instead of 1.5 s.
    if (m_accept.IsValid()) StopCoroutine(m_accept);
    m_accept = StartCoroutine(AcceptAfter(duration));
}

Coroutine ElementInfoPage::AcceptAfter(float duration) {
    co_await Wait::Realtime(duration);
    m_touchable = true;
}

void ElementInfoPage::SetTextFrame(const Vector3& position) {
    if (RectTransform* frame = m_textFrameRt.Get()) frame->SetPosition(position);
}

namespace {
// The first finger lifted, or the left mouse button.
bool PrimaryReleased() {
    if (Input::GetMouseButtonUp(0)) return true;
    return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended;
}
}  // namespace

void ElementInfoPage::Update() {
    if (!m_touchable || !PrimaryReleased()) return;
    // Cleared before the fade, so a second release during those 0.5 seconds does not start another
    // one.
    m_touchable = false;
    FadeOut(FadeOutTime);
}

void ElementInfoPage::OnDisable() {
    m_accept = {};
    m_touchable = false;
    UIPage::OnDisable();
}
