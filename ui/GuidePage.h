// The guide: the screen dims and one control is lifted above the dark, the only thing left to press,
// with an arrow (shaking towards it) or a tapping hand at it and a text bubble. There is one guide
// page; asking for it again gives the same page. The hub also uses it bare, as a blocker of every
// press while its pages slide (Create with a duration).
//
// The lifted control is a copy: pressing it runs the action the caller gives, never the control's
// own listeners, so the guide decides what a press does.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIPage.h"

#include <array>
#include <functional>
#include <string>

class GuidePage : public UIPage {
public:
    enum class ArrowDirct { Up = 0, Down = 1, Left = 2, Right = 3 };

    static constexpr float MaskAlpha = 0.7f;
    static constexpr float MaskFadeTime = 0.5f;
    // The arrow shakes this far (canvas units) up and down, once a second.
    static constexpr float ShakeStrength = 30.f;
    static constexpr float ShakeTime = 1.f;
    // The lifted control pulses to this size while the hand taps it.
    static constexpr float PulseScale = 1.1f;
    static constexpr float PulseTime = 0.8f;
    static constexpr int PulseFlashes = 4;
    // Room between the bubble and the arrow's tail (canvas units).
    static constexpr float BubbleGap = 24.f;
    static constexpr float BubbleMargin = 30.f;
    // Where the one guide page sits once made.
    static constexpr const char* ScenePath = "UIPages/Canvas/GuidePage(Clone)";

    // ---- template-set ----
    engine::Ref<engine::Image> m_maskImg;              // full screen; carries a button
    engine::Ref<engine::GameObject> m_handObj;         // the tapping hand
    engine::Ref<engine::GameObject> m_textObj;         // the text bubble
    engine::Ref<engine::Text> m_bubbleText;            // its label
    engine::Ref<engine::GameObject> m_bubblePointer;   // the bubble's little point, towards the arrow
    engine::Ref<engine::GameObject> m_arrowObj;
    engine::Ref<engine::GameObject> m_contentParent;   // above the mask: lifted copies go here
    std::array<std::string, 2> m_handSprites{"Sprite/ui/guide_hand", "Sprite/ui/guide_hand_press"};

    // Finds the guide page or makes it, and shows it; with a duration above 0 it goes away again
    // after that many seconds, pressed or not.
    static GuidePage* Create(float duration);
    // Finds or makes it and shows it (true) or puts it away (false).
    static GuidePage* Create(bool isTrue);
    // The guide page if one exists (shown or not), without making one.
    static GuidePage* Instance();
    // Puts an existing guide page away; nothing when there is none.
    static void HideIfShown();

    // Base show, then the mask darkens.
    void Show() override;
    void SetMaskClickable(bool isTrue);
    bool IsMaskClickable() const;
    using UIPage::SetText;
    // The bubble with `text`, centred at `position` (world).
    void SetText(const std::string& text, const engine::Vector3& position);
    // While the arrow shows: the bubble with `text` beyond the arrow's tail, inside the screen.
    void SetTextByArrow(const std::string& text);
    // Lifts a copy of `obj` above the mask and points the arrow (at `arrowPos`, world) along `dirct`;
    // pressing the copy runs `clickAction`.
    void SetArrow(engine::GameObject& obj, const engine::Vector3& arrowPos, ArrowDirct dirct, std::function<void()> clickAction);
    // Lifts a copy of `obj` and taps it with the hand.
    void SetFinger(engine::GameObject& obj, std::function<void()> clickAction);
    void SetFinger(bool isTrue);
    void SetFinger(const engine::Vector3& position);

    // Where the arrow goes so that its tip stops `gap` canvas units short of `target`'s edge.
    engine::Vector3 ArrowPosFor(const engine::RectTransform& target, ArrowDirct dirct, float gap) const;

    engine::GameObject* ContentParent() const { return m_contentParent.Get(); }
    engine::GameObject* HandObj() const { return m_handObj.Get(); }
    // The lifted copy, or null.
    engine::GameObject* InteractableObj() const { return m_interactableObj.Get(); }
    bool IsArrowShowing() const;
    bool IsFingerShowing() const;
    bool IsTextShowing() const;
    engine::Button* MaskButton() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "GuidePage"; }

private:
    static GuidePage* FindOrCreate();
    engine::GameObject* Highlight(engine::GameObject& obj, std::function<void()> clickAction);
    void ClearHighlight();
    void StopMaskFade();
    engine::Coroutine HideAfter(float duration);
    engine::Coroutine FingerLoop();
    void SetHandSprite(int index);
    engine::Vector2 ArrowDirection() const;
    float ArrowHalfLength() const;

    static inline engine::Ref<GuidePage> s_instance;
    engine::Ref<engine::GameObject> m_interactableObj;
    engine::Vector3 m_interactableScale{1.f, 1.f, 1.f};
    ArrowDirct m_dirct = ArrowDirct::Down;
    engine::Tween m_maskFade;
    engine::Tween m_shake;
    engine::Tween m_pulse;
    engine::CoroutineHandle m_hide;
    engine::CoroutineHandle m_finger;
};
