// The showcase of newly found discovery items: their pictures grow in under a title, and the first tap
// sends them flying, one after another, to the book's entry.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "ui/UIPage.h"

#include <string>
#include <vector>

class DiscoveryPage : public UIPage {
public:
    static constexpr const char* TemplateName = "DiscoveryPage";

    // ---- template-set ----
    engine::Ref<engine::Image> m_mask;
    engine::Ref<engine::GameObject> m_itemTemplate;  // inactive; its child "Picture" shows the picture
    engine::Ref<engine::Transform> m_itemParent;

    // One copy of the item template per picture ("Sprite/element/lock").
    void SetSpriteList(const std::vector<std::string>& sprites);
    // Where the items fly when the page closes; the origin: they do not fly.
    void SetTarget(const engine::Vector3& pos) { m_target = pos; }
    void Show() override;
    // At once without a target; otherwise the flight first, then the page closes.
    void Close() override;

    void Update() override;
    const char* TypeName() const override { return "DiscoveryPage"; }

private:
    std::vector<engine::Ref<engine::GameObject>> m_shown;
    engine::Vector3 m_target{0.f};
    bool m_touchable = false;
    bool m_leaving = false;
};
