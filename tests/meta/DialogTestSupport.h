// What the meta dialogs' tests share: the save store and the preferences in scratch folders, the page
// canvas with a scene page under the pages' root, a measurer with fixed widths, and taps through the real
// input path.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/TextMeasurer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace metatest {

// Every glyph is half the font size wide, every line one font size tall: enough for a press in a field
// to find its place in the text.
class FixedWidthMeasurer : public engine::TextMeasurer {
public:
    engine::TextLayout Layout(const std::vector<engine::TextRun>& runs, const engine::TextFormat& format,
                              float) override {
        std::string text;
        for (auto& r : runs) text += r.text;
        engine::TextLayout layout;
        layout.width = static_cast<float>(text.size()) * format.fontSize * 0.5f;
        layout.height = static_cast<float>(format.fontSize);
        return layout;
    }
};

class DialogTest : public ::testing::Test {
protected:
    enum class Prefs {
        OwnFolder,    // the preferences in a scratch folder of their own
        InDataFolder  // beside the save store, as on a phone
    };
    // First in SetUp: a 1080 x 1920 screen, the shipped resources, the log off the terminal, the save
    // store and the preferences in scratch folders.
    void OpenStores(Prefs prefs = Prefs::OwnFolder) {
        engine::Screen::SetSize(1080, 1920);
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_data.Path());
        DataManager::Instance().GetProfile() = PlayerProfile{};
        ASSERT_TRUE(PrefStore::Instance().Open(prefs == Prefs::OwnFolder ? m_settings.Path() : m_data.Path()));
    }
    // The main camera and the page canvas: a scene page ("Base") under the pages' root ("UIPages"), the
    // other canvases' roots beside it; pointer input and the fixed-width measurer on.
    void BuildPageScene() {
        engine.System<engine::Input>();
        engine.System<engine::UISystem>().SetTextMeasurer(&m_measurer);
        engine::GameObject& cam = engine::GameObject::Create("Main Camera");
        cam.SetTag(engine::Camera::kMainCameraTag);
        cam.AddComponent<engine::Camera>();
        engine::Canvas& canvas = MakePageCanvas("Canvas");
        engine::GameObject& base = engine::GameObject::Create("Base", &canvas.transform());
        base.AddComponent<engine::RectTransform>().StretchToParent();
        base.AddComponent<UIPage>().m_isScenePage = true;
        engine::GameObject& pages = engine::GameObject::Create("UIPages", &canvas.transform());
        pages.AddComponent<engine::RectTransform>().StretchToParent();
        MakePageCanvasRoots();
    }
    // Last in TearDown: a new profile, the save store back in its folder, the preferences closed, the log
    // and the screen as they were.
    void CloseStores() {
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().SetDataFolder(m_previousData);
        PrefStore::Instance().Close();
        DebugLog::SetEchoToStderr(true);
        engine::Screen::Reset();
    }

    virtual void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.f / 60.f);
    }

    // A press and a release in the middle of the control, a frame each; the control must be showing.
    void Tap(const engine::Component* control) {
        ASSERT_NE(control, nullptr);
        Tap(control->gameObject());
    }
    void Tap(const engine::GameObject& go) {
        auto* rt = dynamic_cast<engine::RectTransform*>(&go.transform());
        ASSERT_NE(rt, nullptr) << go.name();
        ASSERT_TRUE(go.activeInHierarchy()) << go.name() << " is not showing";
        const engine::ScreenRect r = rt->GetScreenRect();
        const engine::Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        engine::Input::FeedPointerDown(0, at);
        Frames(1);
        engine::Input::FeedPointerUp(0, at);
        Frames(1);
    }

    // The first active one of its kind.
    template <class T>
    static T* Live() {
        for (T* c : engine::FindObjectsOfType<T>()) {
            if (c->gameObject().activeInHierarchy()) return c;
        }
        return nullptr;
    }
    static std::string Label(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<none>"); }
    const std::filesystem::path& DataFolder() const { return m_data.Path(); }

    FixedWidthMeasurer m_measurer;
    engine::Engine engine;
    shelltest::RecordingAudioDevice m_audio;

private:
    shelltest::TempFolder m_data, m_settings;
    std::filesystem::path m_previousData;
};

}  // namespace metatest
