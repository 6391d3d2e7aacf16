/*
 * AnimateText stops a running sequence, resets the shared text state and then either writes the
 * whole sentence at once, when the object is inactive, or starts the Tell coroutine. Tell moves
 * one word per step from the highlighted tail into the plain part and passes each result through
 * Write. Both ways end by raising Completed, but a sequence cut short by a new AnimateText does
 * not raise it.
 */
#include "ui/AnimatedText.h"

#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// Runs of spaces give no empty words: "a  b" yields "a" and "b", and an empty text yields an empty
// list.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t space = text.find(' ', at);
        const size_t end = space == std::string::npos ? text.size() : space;
        if (end > at) words.push_back(text.substr(at, end - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    return words;
}

std::string Highlighted(const std::string& word) { return "<i><color=yellow>" + word + "</color></i>"; }

}  // namespace

void AnimatedText::Awake() {
    if (!m_text) m_text = GetComponent<Text>();
}

void AnimatedText::OnDisable() {
    // The coroutine ends with the object; nobody is left waiting for the rest of the words.
    m_animating = false;
}

void AnimatedText::Write(const std::string& text) {
    if (!m_text) m_text = GetComponent<Text>();
    if (Text* t = m_text.Get()) {
        t->SetRichText(true);
        t->SetText(text);
    }
}

void AnimatedText::AnimateText(float startDelay, const std::string& text) {
    if (m_run.IsValid()) StopCoroutine(m_run);
    m_run = {};
    m_fullText = text;
    m_words = SplitAtSpaces(text);
    m_shownText.clear();
    m_previousWord.clear();
    m_index = 0;
    Write("");
    if (!gameObject().activeInHierarchy()) {
        // Nothing to watch: the sentence at once.
        Write(m_fullText);
        Completed.Invoke(this);
        return;
    }
    m_animating = true;
    m_run = StartCoroutine(Tell(startDelay));
}

Coroutine AnimatedText::Tell(float startDelay) {
    if (startDelay > 0.f) co_await Wait::Realtime(startDelay);
    for (m_index = 0; m_index < static_cast<int>(m_words.size()); ++m_index) {
        if (m_index > 0) {
            co_await Wait::Realtime(m_delay);
            // A word turns plain only when the next one comes: for "a b c" the third step shows "a
            // b " plain and "c" highlighted.
            m_shownText += m_previousWord + " ";
        }
        m_previousWord = m_words[static_cast<size_t>(m_index)];
        Write(m_shownText + Highlighted(m_previousWord));
    }
    if (!m_words.empty()) co_await Wait::Realtime(m_delay);
    // The given string replaces the assembled one, so repeated spaces dropped by the split are
    // back in the final text.
    m_shownText = m_fullText;
    Write(m_fullText);
    m_animating = false;
    Completed.Invoke(this);
}
