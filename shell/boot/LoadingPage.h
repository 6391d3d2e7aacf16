// The loading scene's page (the only page while it shows): a progress bar that eases towards the boot's progress, the last progress
// message, the build version and the logo of the player's language. After 50 passes it loads the main
// scene, whether or not the initialisation has finished (GlobalStatus lives on and finishes there).
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/UIPage.h"

#include <string>

class LoadingPage : public UIPage {
public:
    static constexpr int Passes = 50;
    static constexpr float StartValue = 0.06f;

    // Set in the template.
    std::string m_mainScene;
    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Text> m_percentText;
    engine::Ref<engine::Text> m_statusText;
    engine::Ref<engine::Text> m_verText;
    engine::Ref<engine::Image> m_logoImg;
    std::string m_cnLogoSprite;
    std::string m_enLogoSprite;
    // How fast the bar closes on its target, and the target.
    float _speed = 0.25f;
    float _curSliderVal = 0.f;

    // One frame of easing: the new bar value from the old one.
    static float Ease(float value, float target, float speed);
    // "{0}%" of the value in whole percent, halves to the even neighbour.
    static std::string PercentText(float value);

    void Start() override;
    void Update() override;
    // The back key cannot leave the loading page.
    void CancelPage() override {}

    const char* TypeName() const override { return "LoadingPage"; }

private:
    void OnShow();
    void SetBar(float value);
    void ShowLogo();
    engine::Coroutine Progress();
};
