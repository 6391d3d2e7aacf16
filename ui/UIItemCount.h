// A reward as the player sees it: the item's picture with its count under it ("×3", "15m"), and the
// "double" marker for items that come doubled. Made from the template "UI/1080/RewardItem"; chests,
// tasks and the level dialogs list what they give or take with it.
#pragma once

#include "config/SpriteManager.h"
#include "engine/core/Component.h"
#include "engine/core/Tween.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ItemCount.h"
#include "ui/AnimatedNumber.h"

#include <memory>
#include <string>

class UIItemCount : public engine::Component {
public:
    static constexpr const char* TemplateName = "RewardItem";
    static constexpr float NumAnimSeconds = 1.f;

    // ---- template-set ----
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_countText;
    engine::Ref<engine::GameObject> m_doubleObj;     // the "double" marker
    engine::Ref<AnimatedNumber> m_number;            // optional: counts the number on NumAnim
    engine::Ref<engine::AspectRatioFitter> m_fitter; // keeps the icon's shape

    // A new item from the template under `parent`, or under the top canvas ("/Canvas") without one;
    // null (and a log line) when the template or the canvas is missing.
    static UIItemCount* Create(engine::Transform* parent = nullptr);

    // From the props table: type 2 shows the "double" marker, "{0}m" and the picture "block/item{0}" of
    // the row's element; type 1 "{0}m"; any other type "×{0}" (nothing for fewer than two) and the row's
    // own picture. An item the table does not know keeps the template's picture and text.
    void Init(const ::ItemCount& item);
    // The picture and "×{0}".
    void Init(std::shared_ptr<const Sprite> sprite, int count);
    // The picture by name ("ui2/gold") and "×{0}".
    void Init(const std::string& spriteStr, int count);
    // The picture and a text of the caller's.
    void Init(std::shared_ptr<const Sprite> sprite, const std::string& content);

    // Active, and fades in from transparent over `duration`.
    engine::Tween ShowWithFade(float duration);
    // Active, and grows from nothing to `scale` (out-back, overshoot 2).
    engine::Tween ShowWithScale(float scale, float duration);
    // Shrinks to nothing (in-back, overshoot 2).
    engine::Tween DisWithScale(float duration);
    // The number counts to `target` over a second (at once without an animated number).
    void NumAnim(int target);
    // After `delay`, the count text jumps: to 1.5 times its size in 0.2 s and back in 0.2 s.
    engine::Sequence NumJump(float delay);

    int Count() const { return m_count; }
    ::ItemCount ItemCount() const { return {m_itemId, m_count}; }

    const char* TypeName() const override { return "UIItemCount"; }

private:
    void SetPicture(const std::shared_ptr<const Sprite>& sprite);
    void SetCountText(const std::string& text);

    int m_itemId = 0;
    int m_count = 0;
};
