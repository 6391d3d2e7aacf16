// The card that introduces a new board element on the level it first appears: the element's picture,
// name and what it does, over a dimmed board. It fades in, and the first release after the fade
// closes it (a tap made while it is still coming up counts for nothing, so a player tapping the board
// never dismisses it unread).
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIPage.h"

class ElementInfoPage : public UIPage {
public:
    static constexpr float FadeOutTime = 0.5f;

    // ---- template-set ----
    engine::Ref<engine::RectTransform> m_textFrameRt;  // the card
    engine::Ref<engine::Image> m_iconImg;              // the element's picture
    engine::Ref<engine::Text> m_nameTxt;               // the element's name

    bool m_touchable = false;

    // Opens the page for element `elementId` of the element table: its picture, name, and its
    // introduction as the body text. Null when the page cannot be made.
    static ElementInfoPage* Open(int elementId);
    // The name text of an element, 0 for one without.
    static int NameTextId(int elementId);

    // Fades in over `duration`; presses are ignored until it has passed.
    void FadeIn(float duration) override;
    void SetTextFrame(const engine::Vector3& position);
    void SetElement(int elementId);
    bool IsTouchable() const { return m_touchable; }

    void Update() override;
    void OnDisable() override;
    const char* TypeName() const override { return "ElementInfoPage"; }

private:
    engine::Coroutine AcceptAfter(float duration);
    engine::CoroutineHandle m_accept;
};
