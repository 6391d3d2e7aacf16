// A scene as the game's pages expect it ("/Canvas" with a 1080 x 1920 scaler and "/Canvas/UIPages",
// the inactive "/CanvasPrefab", the root "/UIPages"), the framework's components registered, a text
// measurer with fixed-width glyphs, and helpers to step frames, tap and press keys.
#pragma once

#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/TextMeasurer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "ui/ButtonsBubble.h"
#include "ui/MessageTips.h"
#include "ui/RegisterGameUi.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uifw {

using namespace engine;

// Every glyph is half the font size wide, every line one font size tall.
class FixedWidthMeasurer : public TextMeasurer {
public:
    TextLayout Layout(const std::vector<TextRun>& runs, const TextFormat& format, float) override {
        std::string text;
        for (auto& r : runs) text += r.text;
        TextLayout layout;
        layout.width = static_cast<float>(text.size()) * format.fontSize * 0.5f;
        layout.height = static_cast<float>(format.fontSize);
        return layout;
    }
};

class UiFrameworkTest : public ::testing::Test {
public:
    // Which resources the test reads: the game's own (the real templates) unless a test says otherwise.
    virtual std::string ResourceRoot() const { return KNOTWELL_RESOURCES_DIR; }

    void SetUp() override {
        Screen::Reset();
        Resources::SetRoot(ResourceRoot());
        RegisterGameUiComponents();
        UIPage::ResetPageStack();
        MessageTips::m_currentTips.Reset();
        ButtonsBubble::Instance.Reset();
        UISound::SetPlayer([this](std::string_view name) { sounds.emplace_back(name); });
        engine.System<UISystem>().SetTextMeasurer(&measurer);
        engine.System<Input>();
        BuildScene();
    }

    void TearDown() override {
        UISound::SetPlayer({});
        UIPage::ResetPageStack();
        engine.Clear();
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        Screen::Reset();
    }

    Canvas& MakeCanvasObject(const std::string& name, Transform* parent, Vector2 reference, int order) {
        GameObject& go = GameObject::Create(name, parent);
        go.AddComponent<RectTransform>();
        auto& scaler = go.AddComponent<CanvasScaler>();
        scaler.SetReferenceResolution(reference);
        Canvas& canvas = go.AddComponent<Canvas>();
        canvas.SetSortingOrder(order);
        return canvas;
    }

    void BuildScene(Vector2 reference = {1080.f, 1920.f}, int mainOrder = 0) {
        mainCanvas = &MakeCanvasObject("Canvas", nullptr, reference, mainOrder);
        GameObject& pages = GameObject::Create("UIPages", &mainCanvas->transform());
        pages.AddComponent<RectTransform>().StretchToParent();
        Canvas& prefab = MakeCanvasObject("CanvasPrefab", nullptr, reference, 0);
        prefab.gameObject().SetActive(false);
        GameObject::Create("UIPages");
        UISystem::Current().UpdateLayout();
    }

    void Frame(float dt = 1.f / 60.f) { engine.Tick(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f) + 1); }

    // A finger press and release, a frame each, as a phone delivers them.
    void Tap(Vector2 at) {
        Input::FeedPointerDown(0, at);
        Frame();
        Input::FeedPointerUp(0, at);
        Frame();
    }
    void PressKey(Key key) {
        Input::FeedKey(key, true);
        Frame();
        Input::FeedKey(key, false);
        Frame();
    }

    // The centre of an element on the screen.
    static Vector2 CenterOf(const GameObject& go) {
        auto* rt = dynamic_cast<RectTransform*>(&go.transform());
        ScreenRect r = rt ? rt->GetScreenRect() : ScreenRect{};
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }

    FixedWidthMeasurer measurer;
    Engine engine;
    Canvas* mainCanvas = nullptr;
    std::vector<std::string> sounds;
};

}  // namespace uifw
