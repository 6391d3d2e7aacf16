// The consent tip (template "UINeedGDPRPage"): a small banner saying that privacy choices are still
// open. A tap on it, or closing it, opens the consent page. It exists once per process.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/privacy/PrivacyPageSupport.h"
#include "ui/UIPage.h"

class UINeedGDPRTipScp : public UIPage {
public:
    static constexpr std::string_view TemplateName = "UINeedGDPRPage";

    engine::Ref<engine::Button> m_tapBtn;
    engine::Ref<engine::Text> m_tipText;

    static UINeedGDPRTipScp* Instance();
    // The living instance, without making one.
    static UINeedGDPRTipScp* Existing();

    // Shows the tip unless everything is accepted.
    void Open();
    // Hides the tip and opens the consent page.
    void Close() override;
    bool IsShowing() const;
    void OnTapClick();

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "UINeedGDPRTipScp"; }

private:
    PrivacyPageSupport::Bindings m_bindings;
    bool m_closing = false;
};
