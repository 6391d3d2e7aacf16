/*
 * Builds message boxes and ties their buttons to actions. The factories go through Create, then
 * SetCallback for each button, then Popup; the buttons have to be set before the box shows,
 * because Show hides the rest by m_usedCount. The listener ids kept per button let RemoveActions
 * take off just what this box added, both when a button is set again and when the box closes.
 * Every late update evens out the caption sizes.
 */
#include "ui/MessageBox.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"
#include "ui/MessageTips.h"
#include "ui/UISound.h"
#include "ui/UIText.h"

#include <algorithm>

using namespace engine;

MessageBox* MessageBox::Create(const std::string& title, const std::string& msg) {
    GameObject* go = CreateFromPrefab(UIConst::MessageBox, true);
    MessageBox* box = go ? go->GetComponent<MessageBox>() : nullptr;
    if (go && !box) {
        DebugLog::LogError("the MessageBox template has no MessageBox component", "MessageBox");
        Destroy(*go);
        return nullptr;
    }
    // The qualified call reaches the dialog's title and text; the one-argument SetText here fills
    // mText instead.
    if (box) box->UIDialog::SetText(title, msg);
    return box;
}

MessageBox* MessageBox::Show(const std::string& title, const std::string& msg, Action onOk) {
    MessageBox* box = Create(title, msg);
    if (!box) return nullptr;
    box->SetCallback(0, UIText::T(UIText::KEY_OK), onOk ? std::move(onOk) : Action([] {}));
    box->Popup();
    return box;
}

MessageBox* MessageBox::AskOkCancel(const std::string& title, const std::string& msg, Action onOk, Action onCancel) {
    MessageBox* box = Create(title, msg);
    if (!box) return nullptr;
    box->SetCallback(0, UIText::T(UIText::KEY_OK), std::move(onOk));
    // The button gets a copy and the cancel callback below takes the original. Moving here would
    // leave the close button and the back key without the action.
    box->SetCallback(1, UIText::T(UIText::KEY_CANCEL), onCancel);
    box->SetCancelCallback(std::move(onCancel));
    box->Popup();
    return box;
}

MessageBox* MessageBox::AskYesNo(const std::string& title, const std::string& msg, Action onYes, Action onNo) {
    MessageBox* box = Create(title, msg);
    if (!box) return nullptr;
    box->SetCallback(0, UIText::T(UIText::KEY_YES), std::move(onYes));
    box->SetCallback(1, UIText::T(UIText::KEY_NO), onNo);
    box->SetCancelCallback(std::move(onNo));
    box->Popup();
    return box;
}

void MessageBox::NoMoreCoin() {
    MessageTips::Show(UIText::Get(UIText::KEY_NO_COIN), Color::White(), 200.f, 2.f, std::string(UIConst::MessageTips));
}

// Null for an index out of range, an unset caption or a caption without a parent, so callers test
// the result.
GameObject* MessageBox::ButtonObject(int index) const {
    if (index < 0 || index >= static_cast<int>(Buttons.size())) return nullptr;
    Text* label = Buttons[static_cast<size_t>(index)].Get();
    return label ? label->gameObject().parent() : nullptr;
}

// Fill buttons from index 0 upwards, each once: m_usedCount counts calls, not the highest index.
// After setting 0 and 1 it is 2, and Show hides from index 2 on.
void MessageBox::SetCallback(int index, const std::string& text, Action func) {
    if (index < 0 || index >= static_cast<int>(Buttons.size())) return;
    if (Text* label = Buttons[static_cast<size_t>(index)].Get(); label && !text.empty()) {
        label->SetText(UIText::ToUpper(text));
        UIText::TagLanguage(*label);
    }
    // Must come before m_actionIds is indexed below, since RemoveActions is what grows that list
    // to the number of buttons.
    RemoveActions(index);
    GameObject* go = ButtonObject(index);
    if (Button* button = go ? go->GetComponent<Button>() : nullptr) {
        auto& ids = m_actionIds[static_cast<size_t>(index)];
        if (func) ids.push_back(button->onClick.Add(std::move(func)));
        Ref<MessageBox> self(this);
        // Added after the caller's action so that the action runs first. That action may destroy
        // the box, hence the Ref and its test.
        ids.push_back(button->onClick.Add([self] {
            if (!self) return;
            UISound::Click();
            self->Close();
        }));
    }
    ++m_usedCount;
}

// Does no range check of its own: the index must already lie within Buttons. The ids are forgotten
// even when the button is gone.
void MessageBox::RemoveActions(int index) {
    if (m_actionIds.size() < Buttons.size()) m_actionIds.resize(Buttons.size());
    auto& ids = m_actionIds[static_cast<size_t>(index)];
    GameObject* go = ButtonObject(index);
    if (Button* button = go ? go->GetComponent<Button>() : nullptr) {
        for (int id : ids) button->onClick.Remove(id);
    }
    ids.clear();
}

void MessageBox::SetImg(const std::string& sprite) {
    if (Image* img = m_img.Get()) img->SetSprite(sprite);
}

void MessageBox::SetText(const std::string& text) {
    if (Text* t = mText.Get()) {
        t->SetText(text);
        UIText::TagLanguage(*t);
    }
}

void MessageBox::Show() {
    UIDialog::Show();
    // A box given no buttons gets a plain OK. This call raises m_usedCount to 1, so the loop below
    // starts at index 1 and leaves that OK visible.
    if (!Buttons.empty() && m_usedCount == 0) SetCallback(0, UIText::T(UIText::KEY_OK), [] {});
    for (int i = m_usedCount; i < static_cast<int>(Buttons.size()); ++i) {
        if (GameObject* go = ButtonObject(i)) go->SetActive(false);
    }
}

void MessageBox::LateUpdate() {
    UIDialog::LateUpdate();
    MatchCaptionSizes();
}

void MessageBox::MatchCaptionSizes() {
    // Each size is recorded once, before the code below first changes it. Read later, the shared
    // size would pass for the caption's own and the row could never grow back.
    for (size_t i = m_captionSizes.size(); i < Buttons.size(); ++i) {
        Text* label = Buttons[i].Get();
        m_captionSizes.push_back(label ? label->fontSize() : 0);
    }
    std::vector<std::pair<Text*, int>> shown;
    int shared = 0;
    for (size_t i = 0; i < Buttons.size(); ++i) {
        Text* label = Buttons[i].Get();
        GameObject* button = ButtonObject(static_cast<int>(i));
        if (!label || !label->bestFit() || !button || !button->activeSelf()) continue;
        // Each fits from its own size first; the row then takes the smallest of them.
        label->SetFontSize(m_captionSizes[i]);
        // The smallest fit wins: captions that fit at 60, 42 and 55 give a shared size of 42.
        const int fits = label->Fitted().fontSize;
        shared = shown.empty() ? fits : std::min(shared, fits);
        shown.emplace_back(label, m_captionSizes[i]);
    }
    // Applied after the loop, when the smallest fit of the whole row is known; no caption goes
    // above its own size.
    for (auto& [label, own] : shown) label->SetFontSize(std::min(own, shared));
}

void MessageBox::Close() {
    // The actions come off before the dialog closes, so another press on a closing box does not
    // run them again.
    for (int i = 0; i < static_cast<int>(Buttons.size()); ++i) RemoveActions(i);
    UIDialog::Close();
}
