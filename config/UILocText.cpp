#include "config/UILocText.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void UILocText::OnEnable() {
    LocManager::onLangChanged.Add(this, &UILocText::Refresh);
    Refresh();
}

void UILocText::OnDisable() { LocManager::onLangChanged.Remove(this, &UILocText::Refresh); }

void UILocText::OnDestroy() { LocManager::onLangChanged.Remove(this, &UILocText::Refresh); }

void UILocText::Refresh() {
    auto* label = GetComponent<engine::Text>();
    if (!label) return;
    if (_fontSize == 0) _fontSize = label->fontSize();

    const int id = locID > 0 ? locID : static_cast<int>(locType);
    const LocManager& loc = LocManager::Instance();
    std::optional<std::string> text;
    if (upperCase) {
        text = loc.GetText(id, true);
    } else if (noUpperCase) {
        text = loc.GetRawText(id);
    } else {
        text = loc.GetText(id, false);
    }
    // A missing text empties the label: a stale text from another language would hide the gap.
    label->SetText(text.value_or(std::string()));
    label->SetLanguage(loc.CurrentLanguageTag());
    if (bestFit) FitFont();
}

void UILocText::FitFont() {
    auto* label = GetComponent<engine::Text>();
    auto* rt = GetComponent<engine::RectTransform>();
    if (!label || !rt) return;
    int size = _fontSize;
    label->SetFontSize(size);
    const engine::Rect box = rt->rect();
    // Only a text that is too tall and too wide at once shrinks: a wrapping label that fits its height
    // is fine however long its single line would be.
    while (size > MinFontSize && label->preferredHeight() > box.height && label->preferredWidth() > box.width) {
        label->SetFontSize(--size);
    }
}
