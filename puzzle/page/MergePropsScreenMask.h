// The full-screen card that explains a booster before it is used: the screen darkens, the card with
// the booster's picture, name and text comes up, and its check button confirms. One lives at a time
// and is reused; whoever shows it learns the answer through OnComplete (true: confirmed, false: taken
// back with Hide). A tap on the dark part does nothing, so a stray tap never confirms.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIPage.h"

#include <array>
#include <optional>
#include <functional>
#include <string>

class MergePropsScreenMask : public UIPage {
public:
    static constexpr float FadeTime = 0.3f;
    static constexpr float IconScale = 2.f;
    static constexpr float FingerFrameTime = 0.2f;
    // The guide arrow stands this far above what it points at (canvas units) and bobs by BobHeight
    // towards it and back every BobTime seconds.
    static constexpr float ArrowGap = 40.f;
    static constexpr float BobHeight = 30.f;
    static constexpr float BobTime = 0.45f;
    // The card keeps this much room above the arrow, and this much below the screen's top edge.
    static constexpr float CardClearance = 30.f;
    // Where a mask page of the main canvas sits when it was made before this one knew of it.
    static constexpr const char* ScenePath = "UIPages/Canvas/MergePropsMaskDialog";

    // ---- template-set ----
    engine::Ref<engine::Image> m_MaskImg;
    engine::Ref<engine::GameObject> m_Content;
    engine::Ref<engine::Image> m_IconImg;
    engine::Ref<engine::Text> m_NameTxt;
    engine::Ref<engine::Text> m_DisTxt;
    engine::Ref<engine::Button> m_CheckBtn;
    engine::Ref<engine::GameObject> m_PowerGrid;
    engine::Ref<engine::GameObject> m_GuideArrow;
    engine::Ref<engine::GameObject> m_GuideFinger;
    std::array<std::string, 2> m_GuideFingerSprite{"Sprite/ui/icon_info", "Sprite/ui/icon_info"};

    engine::Color _hideCol{0.f, 0.f, 0.f, 0.f};
    engine::Color _showCol{0.f, 0.f, 0.f, 0.8f};

    // Shows the card of booster `propsType` (a booster table id); isFirst is not used.
    static MergePropsScreenMask* Show(int propsType, bool isFirst);
    // Takes the card back: the callback hears false. Nothing when none is showing.
    static MergePropsScreenMask* Hide();
    // Replaces the callback of the live card (also while it fades out).
    static void OnComplete(std::function<void(bool)> callback);
    static bool IsShow();
    static MergePropsScreenMask* Instance() { return s_instance.Get(); }

    void FingerClick(const engine::Vector3& position);
    // Points the guide arrow down at `target` (a control outside the card, such as the booster's
    // button on the bar) and keeps it there, bobbing, until the card goes.
    void ShowGuideArrow(engine::Transform& target);
    bool IsArrowShowing() const;
    void HandlePowerBallClick(int index);
    void On_ClickCheck();

    void Awake() override;
    // The back key takes the card back, as Hide does: whoever showed it hears false.
    void CancelPage() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "MergePropsScreenMask"; }

private:
    void Fill(int propsType);
    void On_LangChanged() { Fill(m_propsType); }
    void FadeMask(engine::Color to, std::function<void()> done);
    void HideWith(bool confirmed);
    void StopFade();
    void HideGuideArrow();
    void PlaceGuideArrow();
    engine::Coroutine FingerLoop();

    static inline engine::Ref<MergePropsScreenMask> s_instance;
    std::function<void(bool)> _onComplete;
    bool _isClick = false;
    int m_showing = 0;  // counts showings, so a card shown again from its own callback stays up
    engine::Tween m_fade;
    engine::CoroutineHandle m_finger;
    int m_checkListener = 0;
    int m_propsType = 0;
    bool m_langListening = false;
    engine::Ref<engine::Transform> m_arrowTarget;
    std::optional<engine::Vector2> m_contentRest;  // the card's place before the arrow moved it up
    engine::Tween m_bob;
};
