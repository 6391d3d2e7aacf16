// Overrides what an element reports to the layout group above it: fixed minimum or preferred sizes, a
// share of the spare room (flexible), or no part in the layout at all. -1 leaves a value to the element's
// other components (a label's text size, a nested group's contents).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return m_ignoreLayout; }
    void SetIgnoreLayout(bool v) { m_ignoreLayout = v; }
    float minWidth() const { return m_minWidth; }
    void SetMinWidth(float v) { m_minWidth = v; }
    float minHeight() const { return m_minHeight; }
    void SetMinHeight(float v) { m_minHeight = v; }
    float preferredWidth() const { return m_preferredWidth; }
    void SetPreferredWidth(float v) { m_preferredWidth = v; }
    float preferredHeight() const { return m_preferredHeight; }
    void SetPreferredHeight(float v) { m_preferredHeight = v; }
    float flexibleWidth() const { return m_flexibleWidth; }
    void SetFlexibleWidth(float v) { m_flexibleWidth = v; }
    float flexibleHeight() const { return m_flexibleHeight; }
    void SetFlexibleHeight(float v) { m_flexibleHeight = v; }
    void SetLayoutPriority(int p) { m_priority = p; }

    float minSize(int axis) const override { return axis == 0 ? m_minWidth : m_minHeight; }
    float preferredSize(int axis) const override { return axis == 0 ? m_preferredWidth : m_preferredHeight; }
    float flexibleSize(int axis) const override { return axis == 0 ? m_flexibleWidth : m_flexibleHeight; }
    int layoutPriority() const override { return m_priority; }

    const char* TypeName() const override { return "LayoutElement"; }

private:
    bool m_ignoreLayout = false;
    float m_minWidth = -1.f, m_minHeight = -1.f;
    float m_preferredWidth = -1.f, m_preferredHeight = -1.f;
    float m_flexibleWidth = -1.f, m_flexibleHeight = -1.f;
    int m_priority = 1;
};

}  // namespace engine
