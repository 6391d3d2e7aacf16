/*
 * Registers the boot scene's and loading scene's components, base types before the page that
 * inherits from them.
 */
#include "shell/boot/RegisterShellComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "shell/boot/LoadingPage.h"
#include "shell/boot/MultiBoot.h"
#include "shell/boot/SingletonBoot.h"
#include "ui/RegisterGameUi.h"

void RegisterShellComponents() {
    // The loading page is a page: the framework's types (and the engine's beneath them) come first.
    RegisterGameUiComponents();
    REGISTER_COMPONENT(MultiBoot);
    REGISTER_COMPONENT(SingletonBoot);
    // The strings are separate from the C++ member names, so renaming a member does not rename its
    // field; a changed string must be matched in the templates. A value given for _curSliderVal
    // does not last, because OnShow overwrites it with StartValue.
    REGISTER_COMPONENT(LoadingPage, Inherit<UIPage>(),
                       Field("m_mainScene", &LoadingPage::m_mainScene),
                       Field("m_slider", &LoadingPage::m_slider),
                       Field("m_percentText", &LoadingPage::m_percentText),
                       Field("m_statusText", &LoadingPage::m_statusText),
                       Field("m_verText", &LoadingPage::m_verText),
                       Field("m_logoImg", &LoadingPage::m_logoImg),
                       Field("m_cnLogoSprite", &LoadingPage::m_cnLogoSprite),
                       Field("m_enLogoSprite", &LoadingPage::m_enLogoSprite),
                       Field("_speed", &LoadingPage::_speed),
                       Field("_curSliderVal", &LoadingPage::_curSliderVal));
}
