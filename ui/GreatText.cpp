#include "ui/GreatText.h"

#include "config/TextCase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "shell/DebugLog.h"

using namespace engine;

namespace {

constexpr const char* kGreatTextModule = "GreatText";

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

void SetTexts(GameObject& go, const std::string& text) {
    for (Text* t : go.GetComponentsInChildren<Text>(true)) t->SetText(text);
}

}  // namespace

GreatText* GreatText::Create(const std::string& content, const Vector3& pos, Transform* parent) {
    if (!parent) {
        GameObject* canvas = GameObject::Find("/Canvas");
        if (!canvas) {
            DebugLog::LogError("no /Canvas for a great text", kGreatTextModule);
            return nullptr;
        }
        parent = &canvas->transform();
    }
    GameObject* go = TryInstantiate(Resources::Template(TemplateName), parent);
    if (!go) {
        DebugLog::LogError(std::string("template missing: ") + TemplateName, kGreatTextModule);
        return nullptr;
    }
    GreatText* text = go->GetComponent<GreatText>();
    if (!text) text = &go->AddComponent<GreatText>();
    go->transform().SetPosition(pos);
    text->Show(content);
    return text;
}

Text* GreatText::Label() const { return GetComponent<Text>(); }

void GreatText::ClearLetters() {
    for (auto& letter : m_letters) {
        if (GameObject* go = letter.Get()) {
            DOTween::Kill(go->transform());
            // Out of the tree at once: the next word copies this object, and must not copy these.
            go->transform().SetParent(nullptr, false);
            Destroy(*go);
        }
    }
    m_letters.clear();
    m_hasLetters = false;
}

void GreatText::Show() {
    if (Text* label = Label(); label && !label->text().empty()) {
        Show(label->text());
        return;
    }
    if (m_hasLetters) Grow();
}

void GreatText::Show(const std::string& content) {
    ClearLetters();
    m_content = content;
    Text* label = Label();
    if (!label) {
        DebugLog::LogError("a great text needs a Text on its object", kGreatTextModule);
        return;
    }
    // The whole word in the label's style, then each letter: a word wider than the label shrinks.
    label->SetText(content);
    const float total = label->preferredWidth();
    const auto* rt = dynamic_cast<const RectTransform*>(&transform());
    const float room = rt ? rt->rect().width : 0.f;
    m_fit = (room > 0.f && total > room) ? room / total : 1.f;
    SetTexts(gameObject(), "");

    const std::vector<std::string> letters = TextCase::Graphemes(content);
    // A space alone measures nothing (a line's ends are trimmed): take it from between two letters.
    label->SetText("x x");
    float space = label->preferredWidth();
    label->SetText("xx");
    space -= label->preferredWidth();
    label->SetText("");
    GameObject* first = nullptr;
    float before = 0.f;
    for (const std::string& letter : letters) {
        GameObject* copy = TryInstantiate(first ? *first : gameObject(), &transform());
        if (!copy) break;
        if (!first) {
            // Letters are only text: the copy must not spring letters of its own.
            if (auto* own = copy->GetComponent<GreatText>()) DestroyImmediate(*own);
            first = copy;
        }
        copy->SetName("Letter");
        SetTexts(*copy, letter);
        float width = 0.f;
        if (IsBlank(letter)) width = space * static_cast<float>(letter.size());
        else if (Text* t = copy->GetComponent<Text>()) width = t->preferredWidth();
        // Each letter is drawn centred on its place, so the place is the middle of its own width.
        copy->transform().SetLocalPosition(Vector3((before + width * 0.5f - total * 0.5f) * m_fit, 0.f, 0.f));
        copy->transform().SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
        before += width;
        m_letters.emplace_back(*copy);
    }
    m_hasLetters = !m_letters.empty();
    Grow();
}

void GreatText::Grow() {
    for (size_t i = 0; i < m_letters.size(); ++i) {
        GameObject* letter = m_letters[i].Get();
        if (!letter) continue;
        Transform& t = letter->transform();
        DOTween::Kill(t);
        t.SetLocalScale(Vector3(0.f, 0.f, 1.f));
        Sequence()
            .AppendInterval(m_letterDelay * static_cast<float>(i))
            .Append(t.DOScale(Vector3(m_fit, m_fit, 1.f), m_letterDuration).SetEase(Ease::OutBack, 2.f))
            .SetTarget(t)
            .SetUpdate(true);
    }
}
