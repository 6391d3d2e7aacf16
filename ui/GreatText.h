// A word of praise that springs in letter by letter ("GREAT!"): every letter is a copy of the text
// object (with its shade and whatever else the template puts under it), placed side by side and grown
// from nothing one after the other. Made from the template "Prefab/GreatText" with Create, or sits in
// a page and is sprung with Show.
//
// The whole word is measured in the label's style first; a word wider than the label's rectangle is
// shrunk to it, so a long translation still fits.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class GreatText : public engine::Component {
public:
    static constexpr const char* TemplateName = "Prefab/GreatText";

    // ---- template-set ----
    float m_letterDelay = 0.06f;
    float m_letterDuration = 0.3f;

    // The template at world position `pos` under `parent` (the top canvas "/Canvas" when null), springing
    // `content`; null when the template or the canvas is missing.
    static GreatText* Create(const std::string& content, const engine::Vector3& pos,
                             engine::Transform* parent = nullptr);

    // With a text of its own, springs it again (earlier letters go); with no text but letters, replays
    // their growth.
    void Show();
    void Show(const std::string& content);

    const std::string& Content() const { return m_content; }
    const std::vector<engine::Ref<engine::GameObject>>& Letters() const { return m_letters; }
    bool HasLetters() const { return m_hasLetters; }
    // The scale every letter grows to: 1, or less for a word wider than the label.
    float LetterScale() const { return m_fit; }

    const char* TypeName() const override { return "GreatText"; }

private:
    engine::Text* Label() const;
    void ClearLetters();
    void Grow();

    std::string m_content;
    bool m_hasLetters = false;
    float m_fit = 1.f;
    std::vector<engine::Ref<engine::GameObject>> m_letters;
};
