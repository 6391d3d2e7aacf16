/*
 * Show closes the bubble held in Instance, creates a new one from the prefab and fills the button
 * that the style selects. LateUpdate then moves the panel onto the target and closes the bubble
 * when the target leaves the visible rectangle. Close and OnDestroy clear Instance only when it
 * still refers to this bubble, so an older one cannot drop its successor.
 */
#include "ui/ButtonsBubble.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"

using namespace engine;

void ButtonsBubble::SetButton(int index, const std::string& text, Action func) {
    SetCallback(index, text, std::move(func));
    if (GameObject* go = ButtonObject(index)) go->SetActive(true);
}

ButtonsBubble* ButtonsBubble::Show(const std::string& text, BtnStyle style, GameObject* target,
                                   const Vector3& worldPos, const Rect& rect, Action func) {
    if (ButtonsBubble* current = Instance.Get()) current->Close();
    GameObject* go = CreateFromPrefab(UIConst::ButtonsBubble, true);
    ButtonsBubble* bubble = go ? go->GetComponent<ButtonsBubble>() : nullptr;
    if (!bubble) {
        if (go) {
            DebugLog::LogError("the ButtonsBubble template has no ButtonsBubble component", "ButtonsBubble");
            Destroy(*go);
        }
        return nullptr;
    }
    Instance = bubble;
    if (Image* mask = bubble->m_mask.Get()) mask->gameObject().SetActive(false);
    int index = static_cast<int>(style);
    // func is copied here because the same action is needed again after the box's Show.
    bubble->SetButton(index, text, func);
    bubble->m_rect = rect;
    bubble->m_target = target;
    bubble->UIDialog::Show(worldPos);
    // The box's own Show hid every button past the first it was given: show this one again.
    bubble->SetButton(index, text, std::move(func));
    return bubble;
}

void ButtonsBubble::Clear() {
    if (ButtonsBubble* current = Instance.Get()) current->Close();
    Instance.Reset();
}

// Uses the target's canvas when it has one, else the main camera, else takes the world position as
// screen pixels. A point at x 540 on a screen 1080 wide gives 0.5, and a screen without size gives
// 0.
Vector2 ButtonsBubble::ViewportPositionOf(const GameObject& target) {
    Vector3 world = target.transform().position();
    Vector2 screen;
    if (auto* rt = dynamic_cast<RectTransform*>(&target.transform()); rt && rt->canvas()) {
        screen = rt->canvas()->WorldToScreenPoint(world);
    } else if (Camera* cam = Camera::main()) {
        screen = Vector2(cam->WorldToScreenPoint(world));
    } else {
        screen = Vector2(world);
    }
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {w > 0.f ? screen.x / w : 0.f, h > 0.f ? screen.y / h : 0.f};
}

void ButtonsBubble::LateUpdate() {
    MessageBox::LateUpdate();
    GameObject* target = m_target.Get();
    // Without a target the panel stays where it is and no bounds are checked.
    if (!target) return;
    Panel().transform().SetPosition(target->transform().position());
    if (m_rect.width > 0.f || m_rect.height > 0.f) {
        Vector2 v = ViewportPositionOf(*target);
        if (v.y < m_rect.y || v.y > m_rect.y + m_rect.height || v.x < m_rect.x || v.x > m_rect.x + m_rect.width)
            Close();
    }
}

void ButtonsBubble::Close() {
    if (Instance.Get() == this) Instance.Reset();
    m_target.Reset();
    MessageBox::Close();
}

void ButtonsBubble::OnDestroy() {
    if (Instance.Get() == this) Instance.Reset();
    MessageBox::OnDestroy();
}
