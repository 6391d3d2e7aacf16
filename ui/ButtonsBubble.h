// A one-button bubble that follows an object on screen (a team member's "kick" or "view" button next to
// its row). Only one shows at a time. While it shows, its panel stays on the target's world position,
// and once the target's viewport position leaves m_rect (when that has a size) the bubble closes: the
// row scrolled out of its list.
#pragma once

#include "engine/ui/RectTransform.h"
#include "ui/MessageBox.h"

class ButtonsBubble : public MessageBox {
public:
    // The index of the button that gets the text and action (the template has one button per style).
    enum class BtnStyle { Normal = 0, Positive = 1, Negative = 2, Orange = 3 };

    engine::Rect m_rect;                       // viewport rectangle: x, y, width, height in 0..1
    engine::Ref<engine::GameObject> m_target;  // what the bubble follows
    static inline engine::Ref<ButtonsBubble> Instance;

    static ButtonsBubble* Show(const std::string& text, BtnStyle style, engine::GameObject* target,
                               const engine::Vector3& worldPos, const engine::Rect& rect, Action func);
    // Closes the bubble showing and forgets it.
    static void Clear();

    void SetVisibleRect(const engine::Rect& rect) { m_rect = rect; }
    // The target's position in viewport units (0..1 across the screen), through its canvas or the
    // main camera.
    static engine::Vector2 ViewportPositionOf(const engine::GameObject& target);

    using MessageBox::Show;
    void Close() override;
    void LateUpdate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "ButtonsBubble"; }

private:
    void SetButton(int index, const std::string& text, Action func);
};
