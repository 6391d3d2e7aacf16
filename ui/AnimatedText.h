// A sentence told word by word: each new word shows highlighted (italic, yellow) at the end of what is
// already there, and when the last word is out the whole sentence stands plain. Template
// "UI/1080/AnimText" (also the floating "+12" of the coin shower, which only sets its text).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "shell/Event.h"

#include <string>
#include <vector>

class AnimatedText : public engine::Component {
public:
    static constexpr const char* TemplateName = "AnimText";
    // Raised by every AnimatedText when its sentence is complete.
    static inline Event<AnimatedText*> Completed;

    // ---- template-set ----
    engine::Ref<engine::Text> m_text;  // the object's own Text when not set
    float m_delay = 0.1f;              // between words

    // Clears the text, then after `startDelay` tells `text` word by word (unscaled time).
    void AnimateText(float startDelay, const std::string& text);
    bool IsAnimating() const { return m_animating; }
    const std::string& FullText() const { return m_fullText; }
    const std::string& ShownText() const { return m_shownText; }

    void Awake() override;
    void OnDisable() override;
    const char* TypeName() const override { return "AnimatedText"; }

private:
    engine::Coroutine Tell(float startDelay);
    void Write(const std::string& text);

    std::string m_fullText;
    std::string m_shownText;  // the plain part: every word before the highlighted one
    std::vector<std::string> m_words;
    int m_index = 0;
    std::string m_previousWord;
    bool m_animating = false;
    engine::CoroutineHandle m_run;
};
