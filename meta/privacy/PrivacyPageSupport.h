// What the three privacy pages share: the page that exists once per process, made from its template
// with a canvas of its own (so it draws wherever it is opened) and found again while it lives; its
// canvas raised above whatever is showing each time it shows; and button bindings that come off with
// the page.
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/PageSingleton.h"
#include "ui/UIPage.h"

#include <functional>
#include <string_view>
#include <vector>

namespace PrivacyPageSupport {

// The resource path of a page template in the UI folder ("UI/1080/" + name).
std::string TemplatePath(std::string_view templateName);

// Puts the page's own canvas (if it has one) above every other page on the stack.
void RaiseOwnCanvas(UIPage& page);

// The "\n" pairs of a table text as line breaks.
std::string WithLineBreaks(std::string text);

// Sets a label's text as written, told the player's language.
void SetLine(const engine::Ref<engine::Text>& label, const std::string& text);
void SetLine(engine::Text* label, const std::string& text);

// The one instance of T: the living one, else one made from the template (with its own canvas when
// the scene has the page canvases, else under "Single"). Null without an engine.
template <class T>
T* Instance(std::string_view templateName) {
    if (!engine::Engine::TryCurrent()) return nullptr;
    if (!Brisko::PageSingleton<T>::NotNull()) {
        // Made here rather than by the singleton, so the page gets its canvas; the singleton then takes
        // the living page (it looks for active ones) and the page waits hidden until it is opened.
        engine::GameObject* go = nullptr;
        if (T* existing = engine::FindObjectOfType<T>(true)) {
            go = &existing->gameObject();
        } else {
            go = UIPage::CreateFromPrefab(templateName, false);
        }
        if (go) {
            go->SetActive(true);
            T* taken = Brisko::PageSingleton<T>::GetInstance();
            if (taken) taken->gameObject().SetActive(false);
            return taken;
        }
    }
    return Brisko::PageSingleton<T>::GetInstance(TemplatePath(templateName));
}

class Bindings {
public:
    void Bind(engine::Button* button, std::function<void()> action);
    void Clear();
    bool empty() const { return m_list.empty(); }

private:
    struct Entry {
        engine::Ref<engine::Button> button;
        int id = 0;
    };
    std::vector<Entry> m_list;
};

}  // namespace PrivacyPageSupport
