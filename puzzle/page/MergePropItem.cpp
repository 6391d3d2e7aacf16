#include "puzzle/page/MergePropItem.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"

#include <string>
#include <utility>

using namespace engine;

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
}  // namespace

void MergePropItem::Awake() {
    if (!m_button) {
        if (Button* own = gameObject().GetComponentInChildren<Button>(true)) m_button = Ref<Button>(*own);
    }
    // The glow of an armed button rises above the booster card, and the button stays pressable there;
    // that takes a drawing layer of its own, which a template may leave out.
    if (!m_canvas) {
        Canvas* own = gameObject().GetComponent<Canvas>();
        if (!own) own = &gameObject().AddComponent<Canvas>();
        m_canvas = Ref<Canvas>(*own);
    }
    if (Button* b = m_button.Get(); b && !m_clickListener) m_clickListener = b->onClick.Add(this, &MergePropItem::On_ClickMe);
}

void MergePropItem::OnDestroy() {
    if (Button* b = m_button.Get(); b && m_clickListener) b->onClick.Remove(m_clickListener);
    m_clickListener = 0;
}

void MergePropItem::Init(int propId, int count, int level, int startLevel, const std::string& strIcon,
                         std::function<void(bool)> clickAction) {
    m_propId = propId;
    m_clickAction = std::move(clickAction);
    m_startLevel = startLevel;
    m_isLocked = level < startLevel;
    // Set before the count: the count shown at build is not the update that ends the free mode.
    m_isFree = false;
    SetCount(count);
    m_isFree = !m_isLocked && level == startLevel;
    Highlight(false);
    SetActive(m_lockObj, m_isLocked);
    if (Image* icon = m_icon.Get()) {
        icon->gameObject().SetActive(!m_isLocked);
        if (!m_isLocked) icon->SetSprite("Sprite/" + strIcon);
    }
    if (engine::Text* t = m_levelText.Get()) t->gameObject().SetActive(m_isLocked);
    ShowState();
    SetCanTouch(true);
    RefreshText();
}

void MergePropItem::SetCount(int count) {
    m_count = count;
    if (engine::Text* t = m_countText.Get()) t->SetText(std::to_string(count));
    if (Image* badge = m_stateIcon.Get()) badge->SetSprite(m_stateSprite[count > 0 ? 0 : 1]);
    m_isFree = false;
    ShowState();
}

void MergePropItem::ShowState() {
    SetActive(m_freeObj, m_isFree && !m_isLocked);
    const bool badge = !m_isLocked && !m_isFree;
    if (Image* b = m_stateIcon.Get()) b->gameObject().SetActive(badge);
    // The plus says "none left" by itself; a 0 beside it would only repeat it.
    if (engine::Text* t = m_countText.Get()) t->gameObject().SetActive(badge && m_count != 0);
}

bool MergePropItem::CanTouch() const {
    const Button* b = m_button.Get();
    return b && b->interactable();
}

void MergePropItem::SetCanTouch(bool value) {
    if (Button* b = m_button.Get()) b->SetInteractable(value && !m_isLocked);
}

void MergePropItem::Highlight(bool isTrue) {
    m_highlighted = isTrue;
    SetActive(m_lightObj, isTrue);
    SetActive(m_bg, !isTrue);
    if (Canvas* c = m_canvas.Get()) {
        c->SetOverrideSorting(isTrue);
        c->SetSortingOrder(isTrue ? HighlightOrder : 0);
    }
}

void MergePropItem::On_ClickMe() {
    if (m_clickAction) m_clickAction(m_isFree);
}

void MergePropItem::RefreshText() {
    if (engine::Text* t = m_levelText.Get()) t->SetText(LocManager::t(enLanguage::KEY_LV) + std::to_string(m_startLevel));
}
