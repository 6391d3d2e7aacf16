// A two-state look (the selected tab of a tab bar): each target, when set, follows the state: an object
// shown only when on, an image tinted, an image given a picture, a transform moved, a rectangle sized,
// a rectangle scaled. Moves and scales ease in 0.3 s with a springy out-back; the rest change at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string>

class UIOnOff : public engine::Component {
public:
    static constexpr float kMoveSeconds = 0.3f;
    static constexpr float kOvershoot = 2.f;

    bool m_state = false;

    engine::Ref<engine::GameObject> m_onObject;      // shown only when on
    engine::Ref<engine::Image> m_colorImage;         // tinted
    engine::Color m_offColor{1.f, 1.f, 1.f, 1.f};
    engine::Color m_onColor{0.f, 1.f, 0.f, 1.f};
    engine::Ref<engine::Image> m_spriteImage;        // given a picture
    std::string m_offSprite;
    std::string m_onSprite;
    engine::Ref<engine::Transform> m_moveTarget;     // moved (local position)
    engine::Vector3 m_offPosition{0.f};
    engine::Vector3 m_onPosition{0.f};
    engine::Ref<engine::RectTransform> m_sizeTarget; // sized
    engine::Vector2 m_offSize{100.f, 100.f};
    engine::Vector2 m_onSize{100.f, 100.f};
    engine::Ref<engine::RectTransform> m_scaleTarget;  // scaled
    engine::Vector3 m_offScale{1.f};
    engine::Vector3 m_onScale{1.f};

    bool State() const { return m_state; }
    // Shows the state; the moves and scales glide from where they are.
    void SetState(bool on);
    // Replaces both tints; what shows now keeps its colour until the state is set again.
    void SetThemeColor(engine::Color off, engine::Color on);

    // The template's state shows at once, without gliding.
    void Start() override;
    const char* TypeName() const override { return "UIOnOff"; }

private:
    void Apply(bool animate);
    engine::Tween m_move;
    engine::Tween m_scale;
};
