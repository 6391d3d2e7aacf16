// A tip: a short text that pops up for a moment and goes away by itself (templates "MessageTips" and
// "MessageTipsBubble"). One at a time: a new tip closes the one showing. The template places the tip;
// the positions the callers pass are not applied.
#pragma once

#include "engine/core/Math.h"
#include "shell/UIConst.h"
#include "ui/UIPage.h"

#include <string>

class MessageTips : public UIPage {
public:
    engine::Ref<engine::GameObject> m_mask;         // optional, shown while the tip is up
    static inline engine::Ref<MessageTips> m_currentTips;

    // y is not used (the template places the tip).
    static MessageTips* Show(const std::string& message, engine::Color color, float y, float timeout,
                             const std::string& templateName = std::string(UIConst::MessageTips));
    static MessageTips* Show(const std::string& message, engine::Color color, const engine::Vector3& worldPos,
                             float timeout, const std::string& templateName = std::string(UIConst::MessageTips));
    // The same with the bubble template.
    static MessageTips* Bubble(const std::string& message, engine::Color color, const engine::Vector3& worldPos,
                               float timeout);

    // Takes over from the tip showing, shows the text in `color`, springs in from scale 0 (0.2 s) and
    // closes itself `timeout` seconds later (unscaled time).
    void SetText(const std::string& text, engine::Color color, const engine::Vector3& worldPos, float timeout);
    using UIPage::SetText;

    void Close() override;
    void OnDestroy() override;
    // The mask, like a dialog's, covers the whole page area, notch strip included.
    void LateUpdate() override { CoverWithMask(m_mask.Get()); }

    const char* TypeName() const override { return "MessageTips"; }

private:
    engine::Tween m_timeout;
};
