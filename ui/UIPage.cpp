/*
 * Creates pages from templates, keeps the open ones on a shared stack and takes them down again.
 * CreateFromPrefab places a page in its own canvas or the main one; enabling or showing it pushes
 * it, and the back key reaches it through CloseTopPage. Cancelling runs the cancel callbacks and
 * then Close, which hides the page, pops it, runs the close callbacks and schedules destruction.
 * When the stack is then empty and no scene page remains, the main scene is loaded. Attached pages
 * stay off the stack and ignore Close and CancelPage.
 */
#include "ui/UIPage.h"

#include "config/SpriteManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "shell/DebugLog.h"
#include "ui/UIFit.h"
#include "ui/UISafeArea.h"
#include "ui/UIScaler.h"
#include "ui/UIText.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr const char* kPageModule = "UIPage";

// The order the page's canvas draws at: its own canvas, or the one it is drawn in.
int DrawingOrderOf(const UIPage& page) {
    if (auto* canvas = page.gameObject().GetComponentInParent<Canvas>()) return canvas->SortingCanvas()->sortingOrder();
    return 0;
}

int MainCanvasOrder() {
    GameObject* go = GameObject::Find("/Canvas");
    Canvas* canvas = go ? go->GetComponent<Canvas>() : nullptr;
    return canvas ? canvas->sortingOrder() : 0;
}

}  // namespace

// ---- the stack ----

void UIPage::Prune() {
    // Pages awaiting destruction count as gone, because their Ref can still resolve until the
    // destroy takes place.
    std::erase_if(m_pageStack, [](const Ref<UIPage>& r) {
        UIPage* p = r.Get();
        return !p || p->IsDestroyPending() || p->gameObject().IsDestroyPending();
    });
}

UIPage* UIPage::TopPage() {
    Prune();
    return m_pageStack.empty() ? nullptr : m_pageStack.back().Get();
}

void UIPage::PushPage() {
    Prune();
    Ref<UIPage> self(this);
    // A page already on the stack keeps its place; showing it again doesn't bring it to the top.
    if (std::find(m_pageStack.begin(), m_pageStack.end(), self) == m_pageStack.end()) m_pageStack.push_back(self);
}

void UIPage::PopPage() {
    Ref<UIPage> self(this);
    // Removes the page wherever it sits, not just at the top, and does nothing when it isn't
    // there.
    std::erase(m_pageStack, self);
    Prune();
}

bool UIPage::IsOnStack() const {
    Ref<UIPage> self(const_cast<UIPage*>(this));
    return std::find(m_pageStack.begin(), m_pageStack.end(), self) != m_pageStack.end();
}

void UIPage::CloseTopPage() {
    if (UIPage* top = TopPage()) top->CancelPage();
}

void UIPage::ResetPageStack() { m_pageStack.clear(); }

void UIPage::RunOnce(std::vector<Action>& list) {
    std::vector<Action> run;
    // Swapping first empties the member list, so each action runs once, an action added meanwhile
    // waits for the next run, and the loop survives an action that destroys the page owning the
    // list.
    run.swap(list);
    for (auto& action : run) {
        if (action) action();
    }
}

// ---- lifecycle hooks ----

void UIPage::OnEnable() {
    // Lets a page that was closed but not destroyed be shown and closed again.
    m_closing = false;
    if (!m_attached) PushPage();
}

void UIPage::OnDisable() { PopPage(); }

void UIPage::OnDestroy() { PopPage(); }

// ---- virtual operations ----

void UIPage::SetText(const std::string& title, const std::string& text) {
    if (engine::Text* t = m_title.Get()) {
        t->SetText(title.empty() ? std::string() : UIText::ToUpper(title));
        UIText::TagLanguage(*t);
    }
    if (engine::Text* t = m_text.Get()) {
        t->SetText(text);
        UIText::TagLanguage(*t);
    }
}

void UIPage::AttachTo(Transform* parent) {
    transform().SetParent(parent, false);
    // Popped after the move, so a push made by OnEnable during the reparenting is undone as well.
    PopPage();
    m_attached = true;
}

void UIPage::Show() {
    // Pushed before activation; the push from OnEnable then finds the page already listed.
    if (!m_attached) PushPage();
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
}

void UIPage::FadeIn(float duration) {
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<CanvasGroup>();
    Show();
    // Stops an earlier fade on the same group, including a FadeOut that would otherwise go on to
    // cancel the page.
    DOTween::Kill(*group);
    group->SetAlpha(0.f);
    Ref<CanvasGroup> ref(group);
    DOTween::To([ref] { return ref ? ref->alpha() : 1.f; },
                [ref](float a) {
                    if (ref) ref->SetAlpha(a);
                },
                1.f, duration)
        .SetTarget(*group)
        .SetUpdate(true);
}

void UIPage::FadeOut(float duration) {
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<CanvasGroup>();
    DOTween::Kill(*group);
    Ref<CanvasGroup> ref(group);
    Ref<UIPage> self(this);
    DOTween::To([ref] { return ref ? ref->alpha() : 0.f; },
                [ref](float a) {
                    if (ref) ref->SetAlpha(a);
                },
                0.f, duration)
        .SetTarget(*group)
        .SetUpdate(true)
        .OnComplete([self] {
            // Ends through CancelPage, so a faded-out page runs its cancel callbacks too, then the
            // close ones.
            if (self) self->CancelPage();
        });
}

void UIPage::Close() {
    if (m_attached || m_closing) return;
    // Set before any callback runs, so a callback that calls Close on this page returns at once.
    m_closing = true;
    // Callbacks can destroy the page; this Ref tells whether members may still be touched
    // afterwards.
    Ref<UIPage> self(this);
    GameObject& go = gameObject();
    go.SetActive(false);
    PopPage();
    // Runs with the page already hidden and popped, so TopPage() inside a callback gives the page
    // beneath. A page opened here lands on the stack and keeps the return to the main scene from
    // happening.
    RunOnce(m_closeCallback);
    if (!self) return;
    if (m_autoDestroy) {
        // A page with a canvas of its own takes that canvas along; destroying just the page would
        // leave an empty canvas behind.
        GameObject* target = (m_destroyParent && go.parent()) ? go.parent() : &go;
        Destroy(*target, 0.1f);
    }
    Prune();
    // Closing the last page of a scene returns to the main scene, but only when nothing of the scene's
    // own is left: over the game page that would restart the level the player is in.
    if (m_pageStack.empty() && !ScenePage(this)) BackToMain();
}

void UIPage::CancelPage() {
    if (m_attached) return;
    Ref<UIPage> self(this);
    RunOnce(m_cancelCallback);
    // If a cancel callback has already closed the page, Close sees the closing flag and does
    // nothing more.
    if (self) Close();
}

// ---- instance operations ----

void UIPage::CoverWithMask(GameObject* mask) {
    // An attached dialog has its mask switched off, and an inactive mask needs no fitting.
    if (!mask || m_attached || !mask->activeSelf()) return;
    auto* maskRt = dynamic_cast<RectTransform*>(&mask->transform());
    auto* pageRt = dynamic_cast<RectTransform*>(&transform());
    if (maskRt && pageRt && maskRt != pageRt) UIFit::CoverPageArea(*maskRt, *pageRt, 0.5f);
}

// Just records the choices for Close; no canvas is reordered here.
void UIPage::SetAutoDestroy(bool destroy, bool destroyParent, int sortingOrder) {
    m_autoDestroy = destroy;
    m_destroyParent = destroyParent;
    m_sortingOrder = sortingOrder;
}

// Adds to the list rather than replacing it; callbacks run in the order they were added.
void UIPage::SetCloseCallback(Action action) { m_closeCallback.push_back(std::move(action)); }

void UIPage::SetCancelCallback(Action action) { m_cancelCallback.push_back(std::move(action)); }

UIPage* UIPage::ScenePage(const UIPage* closing) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    // Looked up when it matters rather than registered: templates and code set the flag at any time, and a
    // hidden base page (not on the stack) still holds the scene.
    for (UIPage* page : FindObjectsOfType<UIPage>(true)) {
        // The closing page is left out, as are pages already on their way down, so none of them
        // can hold the scene open.
        if (page == closing || !page->m_isScenePage || page->m_closing) continue;
        if (page->gameObject().IsDestroyPending()) continue;
        return page;
    }
    return nullptr;
}

void UIPage::BackToMain() {
    SpriteManager::ClearCache();
    SceneManager::LoadScene(MainScene);
}

// ---- static operations ----

Template UIPage::LoadUIPrefab(std::string_view filename) {
    // A name with a folder in it may already be a full resource path.
    if (filename.find('/') != std::string_view::npos && Resources::Exists(filename)) {
        if (Template t = Resources::Template(filename)) return t;
    }
    // The shorter side of the reference decides, so orientation doesn't matter: 1080x1920 looks in
    // UI/1080 first, 640x1136 in UI/640. Without a main canvas or scaler, UI/640 comes first.
    bool large = false;
    if (GameObject* canvas = GameObject::Find("/Canvas")) {
        if (auto* scaler = canvas->GetComponent<CanvasScaler>()) {
            Vector2 r = scaler->referenceResolution();
            large = std::min(r.x, r.y) > 800.f;
        }
    }
    std::string preferred = std::string(large ? "UI/1080/" : "UI/640/") + std::string(filename);
    std::string fallback = std::string(large ? "UI/640/" : "UI/1080/") + std::string(filename);
    int fallbackResolution = large ? 640 : 1080;
    if (Resources::Exists(preferred)) {
        if (Template t = Resources::Template(preferred)) return t;
    }
    if (Resources::Exists(fallback)) {
        if (Template t = Resources::Template(fallback)) {
            // Made for the other screen size: scale it to this canvas.
            t.AddComponent("UIScaler",
                           Json{{"m_SafeArea", true}, {"m_Scale", true}, {"m_DesignedResolution", fallbackResolution}});
            return t;
        }
    }
    // An empty template signals failure; callers have to test it before use.
    return Template();
}

// Returns the new object, or null when the template, its place in the scene or the instance can't
// be had. An explicit parent wins; otherwise the page gets its own canvas if that is enabled and
// the canvas prefab exists, else it goes under the main canvas's page holder.
GameObject* UIPage::CreateFromPrefab(std::string_view strPrefab, bool autoDestroy, Transform* parent) {
    Template tpl = LoadUIPrefab(strPrefab);
    if (!tpl) {
        DebugLog::LogWarning("no UI template \"" + std::string(strPrefab) + "\"", kPageModule);
        return nullptr;
    }
    bool ownCanvas = false;
    int order = 0;
    GameObject* canvasClone = nullptr;
    if (!parent && m_enableSeperateCanvas) {
        if (GameObject* prefab = GameObject::Find("/CanvasPrefab")) {
            GameObject* root = GameObject::Find("/UIPages");
            if (!root) root = &GameObject::Create("UIPages");
            UIPage* top = TopPage();
            // The new canvas is ordered from what lies under it: over a top page at 7 it gets 8,
            // over one at 3 it gets 6, and over a main canvas at 0 it gets 1.
            int below = top ? DrawingOrderOf(*top) : MainCanvasOrder();
            // Orders 2 to 5 belong to the pages drawn in the main canvas; a canvas of its own goes above.
            order = (below >= 2 && below <= 5) ? 6 : below + 1;
            canvasClone = TryInstantiate(*prefab, &root->transform());
            if (canvasClone) {
                canvasClone->SetName("Canvas");
                if (auto* canvas = canvasClone->GetComponent<Canvas>()) canvas->SetSortingOrder(order);
                canvasClone->SetActive(true);
                parent = &canvasClone->transform();
                ownCanvas = true;
            }
        }
    }
    // Also reached when a separate canvas was wanted but its prefab was missing or could not be
    // instantiated.
    if (!parent) {
        GameObject* pages = GameObject::Find("/Canvas/UIPages");
        if (!pages) {
            DebugLog::LogWarning("no /Canvas/UIPages to put \"" + std::string(strPrefab) + "\" under", kPageModule);
            return nullptr;
        }
        parent = &pages->transform();
    }
    GameObject* go = TryInstantiate(tpl, parent);
    if (!go) {
        // The canvas was made for this page alone, so it goes too when the page can't be created.
        if (canvasClone) DestroyImmediate(*canvasClone);
        return nullptr;
    }
    if (auto* rt = dynamic_cast<RectTransform*>(&go->transform())) rt->StretchToParent();
    if (UIPage* page = go->GetComponent<UIPage>()) {
        // Ties the canvas's life to the page: Close then destroys the parent, which is the cloned
        // canvas.
        page->m_destroyParent = ownCanvas;
        page->m_autoDestroy = autoDestroy;
        page->m_sortingOrder = ownCanvas ? order : 0;
    }
    // A template borrowed from the other folder already fits itself to the safe area (UIScaler).
    if (ownCanvas && !go->GetComponent<UISafeArea>() && !go->GetComponent<UIScaler>()) go->AddComponent<UISafeArea>();
    return go;
}

ScreenRect UIPage::RectTransformToScreenSpace(const RectTransform& rect, const Camera* camera, bool cutDecimals) {
    auto corners = rect.GetWorldCorners();
    auto toScreen = [&](const Vector3& world) {
        // Without a camera, world coordinates are taken as screen coordinates directly.
        Vector2 p = camera ? Vector2(camera->WorldToScreenPoint(world)) : Vector2(world);
        // Decimals are cut from the corners before the size is computed: edges at 10.6 and 20.4
        // become 10 and 20, a width of 10 rather than 9.8.
        if (cutDecimals) p = {std::trunc(p.x), std::trunc(p.y)};
        return p;
    };
    Vector2 a = toScreen(corners[0]), c = toScreen(corners[2]);
    return {a.x, a.y, c.x - a.x, c.y - a.y};
}

engine::Tween UIPage::Popup(GameObject& obj) {
    obj.SetActive(true);
    Transform& t = obj.transform();
    // A pop-up still running ends first, so its half-grown scale is never taken for the real one.
    DOTween::Kill(t, true);
    Vector3 scale = t.localScale();
    // Starts at 80% of the object's own scale and returns to it, so a panel designed at 0.5 grows
    // from 0.4 to 0.5.
    t.SetLocalScale(scale * 0.8f);
    return t.DOScale(scale, 0.3f).SetEase(Ease::OutBack, 2.f).SetUpdate(true);
}

engine::Tween UIPage::Popdown(GameObject& obj, float duration) {
    // Shrinks to a fixed 0.9, not to a share of the current scale, and only animates: the object
    // is neither hidden nor closed at the end.
    return obj.transform().DOScale(0.9f, duration).SetEase(Ease::InBack, 2.f).SetUpdate(true);
}
