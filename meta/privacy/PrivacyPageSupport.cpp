/*
 * Gives the privacy pages their shared helpers: template paths, canvas order, label texts and
 * button bindings that can be undone.
 */
#include "meta/privacy/PrivacyPageSupport.h"

#include "engine/ui/Canvas.h"
#include "ui/UIText.h"

namespace PrivacyPageSupport {

std::string TemplatePath(std::string_view templateName) { return "UI/1080/" + std::string(templateName); }

void RaiseOwnCanvas(UIPage& page) {
    if (!page.m_destroyParent) return;  // drawn on a canvas it shares
    engine::Transform* parent = page.transform().parent();
    auto* own = parent ? parent->gameObject().GetComponent<engine::Canvas>() : nullptr;
    if (!own) return;
    int top = 0;
    if (auto* main = engine::GameObject::Find("/Canvas")) {
        if (auto* c = main->GetComponent<engine::Canvas>()) top = c->sortingOrder();
    }
    for (const auto& ref : UIPage::m_pageStack) {
        UIPage* other = ref.Get();
        // Counting the page itself would push its order up by one each time it is shown.
        if (!other || other == &page) continue;
        if (auto* c = other->gameObject().GetComponentInParent<engine::Canvas>()) {
            top = std::max(top, c->SortingCanvas()->sortingOrder());
        }
    }
    // With 7 as the highest order found the page gets 8; with 3 it gets the floor of 6.
    own->SetSortingOrder(std::max(top + 1, 6));
    page.m_sortingOrder = own->sortingOrder();
}

std::string WithLineBreaks(std::string text) {
    // Looks for a backslash followed by n, two characters, and puts one line break there; the
    // search goes on just after it.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
        text.replace(at, 2, "\n");
    }
    return text;
}

void SetLine(engine::Text* label, const std::string& text) {
    if (!label) return;
    label->SetText(text);
    UIText::TagLanguage(*label);
}

void SetLine(const engine::Ref<engine::Text>& label, const std::string& text) { SetLine(label.Get(), text); }

void Bindings::Bind(engine::Button* button, std::function<void()> action) {
    if (!button) return;
    // The id from Add is kept because Clear needs it to take off this very handler.
    m_list.push_back({engine::Ref<engine::Button>(button), button->onClick.Add(std::move(action))});
}

void Bindings::Clear() {
    for (Entry& e : m_list) {
        if (engine::Button* b = e.button.Get()) b->onClick.Remove(e.id);
    }
    m_list.clear();
}

}  // namespace PrivacyPageSupport
