// Every screen of the game is a page made from a UI template named after it ("SettingsDialog",
// "MessageBox"). Visible pages form a stack, bottom first, in the order they became visible; the back
// key cancels the topmost (UIBackKey), and closing the last page of a scene goes back to the main scene,
// unless the scene's own base page (m_isScenePage: the game page, the hub, the gallery) is still there.
// Feature pages derive from UIPage (or UIDialog) and override the virtual operations.
//
// Scene objects used by name: "/Canvas" (the main canvas; its scaler holds the reference resolution),
// "/CanvasPrefab" (an inactive canvas cloned for pages that get a canvas of their own), "/UIPages" (the
// root those canvases go under) and "/Canvas/UIPages" (the default parent of pages).
//
// Page-stack changes are safe from any callback: the stack holds weak handles, and destruction is
// deferred to the end of the frame.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Tween.h"
#include "engine/resources/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/UIConst.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class UIPage : public engine::Component {
public:
    using Action = std::function<void()>;

    // The scene BackToMain loads: the game's main scene (the boot may point it elsewhere).
    static inline std::string MainScene{UIConst::MainSceneName};
    // Pages created without a parent get a canvas of their own, drawn above the page below them.
    static inline bool m_enableSeperateCanvas = true;
    // Visible pages, bottom first.
    static inline std::vector<engine::Ref<UIPage>> m_pageStack;
    // Kept for old callers; the template folder is chosen from the canvas (LoadUIPrefab).
    static inline std::string m_uiPrefix = "UI/640/";

    engine::Ref<engine::Text> m_title;  // optional title label
    engine::Ref<engine::Text> m_text;   // optional body label
    bool m_autoDestroy = false;         // destroy the page's object when it closes
    bool m_destroyParent = false;       // destroy the parent (the page's own canvas) instead
    int m_sortingOrder = 2;             // drawing order of the page's own canvas
    bool m_attached = false;            // embedded in another page, not on the stack
    // The scene's own base page. While it stays (not closed, not destroyed; hidden or off the stack is
    // fine), emptying the stack never leaves the scene: a box answered or a tip gone over the game must
    // not reload, and so restart, the level.
    bool m_isScenePage = false;
    std::vector<Action> m_closeCallback;
    std::vector<Action> m_cancelCallback;

    // ---- virtual operations ----
    // The title label gets the title in upper case (or nothing for an empty title), the body label the text.
    virtual void SetText(const std::string& title, const std::string& text);
    // Embeds the page under `parent`: off the stack, and Close / CancelPage do nothing from then on.
    virtual void AttachTo(engine::Transform* parent);
    // Unless attached, pushes the page; activates its object.
    virtual void Show();
    // Shows the page and fades it in from transparent (unscaled time).
    virtual void FadeIn(float duration);
    // Fades the page out (unscaled time, so also while the game is paused), then cancels it.
    virtual void FadeOut(float duration);
    virtual void Close();
    // Unless attached: runs and clears the cancel callbacks, then closes.
    virtual void CancelPage();
    virtual void RefreshDisplay() {}

    // Activation hook: unless attached, the page goes on the stack. Deactivation and destruction take it off.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- static operations ----
    // Clones the template under `parent`, or under a canvas of its own (see the .cpp), stretched over
    // it. Returns the page's object, or null (and a log line) when the template or the parent is missing.
    static engine::GameObject* CreateFromPrefab(std::string_view strPrefab, bool autoDestroy = true,
                                                engine::Transform* parent = nullptr);
    // The template from "UI/1080/" or "UI/640/", whichever suits the main canvas, else from the other
    // folder with a UIScaler that scales it to this canvas; a null template when neither has it.
    static engine::Template LoadUIPrefab(std::string_view filename);
    // Cancels the topmost page, if any.
    static void CloseTopPage();
    static void ResetPageStack();
    // The element's first and third world corners on the screen through `camera` (world = screen
    // without one): x, y from the first, width and height to the third.
    static engine::ScreenRect RectTransformToScreenSpace(const engine::RectTransform& rect,
                                                         const engine::Camera* camera, bool cutDecimals);
    // The topmost live page, or null.
    static UIPage* TopPage();

    // Activates `obj`, starts it at 0.8 of its scale and springs it back (0.3 s, back-out ease).
    static engine::Tween Popup(engine::GameObject& obj);
    // Shrinks `obj` to 0.9 over `duration` (back-in ease).
    static engine::Tween Popdown(engine::GameObject& obj, float duration);

    // ---- instance operations ----
    void SetAutoDestroy(bool destroy, bool destroyParent, int sortingOrder);
    void SetCloseCallback(Action action);
    void SetCancelCallback(Action action);
    // Clears the picture cache and loads MainScene.
    void BackToMain();
    // A base page other than `closing` that the scene keeps (see m_isScenePage), or null.
    static UIPage* ScenePage(const UIPage* closing = nullptr);
    void PushPage();
    void PopPage();
    bool IsOnStack() const;

    const char* TypeName() const override { return "UIPage"; }

protected:
    // Runs a callback list once: the list is emptied first, so a callback may add new ones.
    static void RunOnce(std::vector<Action>& list);
    // Between Close() and the next activation.
    bool IsClosing() const { return m_closing; }
    // Stretches a mask of this page over everything the page covers before its insets (see
    // UIFit::CoverPageArea); nothing for a missing mask or an embedded page.
    void CoverWithMask(engine::GameObject* mask);

private:
    static void Prune();
    bool m_closing = false;
};
