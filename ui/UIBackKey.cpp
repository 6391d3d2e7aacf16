/*
 * Turns a back-key press into a cancel of the top page, unless an input field claims it.
 */
#include "ui/UIBackKey.h"

#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "ui/UIPage.h"

void UIBackKey::Update() {
    if (!engine::Input::GetKeyDown(engine::Key::Back)) return;
    if (engine::InputField::Focused() || engine::InputField::HandledBackThisFrame()) return;
    UIPage::CloseTopPage();
}
