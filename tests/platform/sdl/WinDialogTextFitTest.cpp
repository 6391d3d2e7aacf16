// The win dialog's own words in all twelve languages, upper-cased as the game shows them, in the shipped
// template with the real fonts on a small and a tall phone: the title, the caption, the next-element
// line and the button fit their labels whole, the captions on one line, no word cut in two.
#include "SdlTestSupport.h"

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/RegisterConfigComponents.h"
#include "config/TextCase.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextFitter.h"
#include "engine/ui/UISystem.h"
#include "platform/sdl/SdlPlatform.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "shell/DebugLog.h"
#include "ui/UICanvasAutoFit.h"
#include "ui/UIPage.h"

namespace platform {
namespace {

using namespace engine;

class WinDialogTextFit : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        m_loc.Initlize(m_res);
        DebugLog::SetEchoToStderr(true);
        RegisterConfigComponents();
        RegisterPuzzlePageComponents();
        UIPage::ResetPageStack();
    }
    void TearDown() override {
        UIPage::ResetPageStack();
        m_engine.Clear();
        Screen::Reset();
        Resources::SetRoot("resources");
        m_platform.Shutdown();
    }
    bool OpenWindow(int width, int height) {
        if (m_platform.IsOpen()) m_platform.Shutdown();
        SdlPlatformOptions options = testing::HeadlessOptions("win_text_fit");
        options.audio = false;
        options.width = width;
        options.height = height;
        options.resourcesDir = KNOTWELL_RESOURCES_DIR;
        if (!m_platform.Init(options)) {
            ADD_FAILURE() << m_platform.Error();
            return false;
        }
        m_engine.System<UISystem>().SetTextMeasurer(&m_platform.TextMeasurer());
        return true;
    }
    Transform& BuildCanvas(int width, int height) {
        m_engine.Clear();
        Screen::SetSize(width, height);
        GameObject& canvasGo = GameObject::Create("Canvas");
        canvasGo.AddComponent<RectTransform>();
        canvasGo.AddComponent<CanvasScaler>().SetReferenceResolution({1080.f, 1920.f});
        canvasGo.AddComponent<UICanvasAutoFit>();
        canvasGo.AddComponent<Canvas>();
        GameObject& pages = GameObject::Create("UIPages", &canvasGo.transform());
        pages.AddComponent<RectTransform>().StretchToParent();
        m_engine.Tick(1.f / 60.f);
        return pages.transform();
    }

    platform::SdlPlatform m_platform;
    GameRes m_res;
    LocManager m_loc;
    Engine m_engine;
};

TEST_F(WinDialogTextFit, TheDialogsWordsFitInEveryLanguage) {
    struct Label {
        const char* path;
        int textId;
        bool oneLine;
    };
    const Label labels[] = {
        {"Dialog/Title/Word/Face", static_cast<int>(enLanguage::KEY_WIN_WELL_DONE), true},
        {"Dialog/Title/Word/Shade", static_cast<int>(enLanguage::KEY_WIN_WELL_DONE), true},
        {"Dialog/Completed/Label", static_cast<int>(enLanguage::KEY_WIN_COMPLETED), true},
        {"Dialog/Progress/NextElement/Caption", static_cast<int>(enLanguage::KEY_WIN_NEXT_ELEMENT), false},
        {"Dialog/Buttons/Ok/Label", static_cast<int>(enLanguage::KEY_CONTINUE), true},
    };
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    const struct {
        int width, height;
    } screens[] = {{540, 960}, {1080, 2520}};
    for (const auto& screen : screens) {
        ASSERT_TRUE(OpenWindow(screen.width, screen.height));
        Transform& pages = BuildCanvas(screen.width, screen.height);
        GameObject* go = UIPage::CreateFromPrefab("WinDialog", false, &pages);
        ASSERT_NE(go, nullptr);
        m_engine.Tick(1.f / 60.f);
        for (const Label& l : labels) {
            Transform* found = go->transform().Find(l.path);
            Text* label = found ? found->gameObject().GetComponent<Text>() : nullptr;
            ASSERT_NE(label, nullptr) << l.path;
            EXPECT_TRUE(label->bestFit()) << l.path;
            if (l.oneLine) { EXPECT_FALSE(label->wrap()) << l.path; }
            for (const LocalizationItem& language : languages) {
                const auto table = m_loc.mLangDic.find(language.mID);
                ASSERT_NE(table, m_loc.mLangDic.end()) << language.mLanguage;
                const auto row = table->second.find(l.textId);
                ASSERT_NE(row, table->second.end()) << language.mLanguage << " has no text " << l.textId;
                label->SetLanguage(LocManager::LanguageTag(language.mID));
                label->SetText(TextCase::ToUpper(row->second.mValue));
                m_engine.Tick(1.f / 60.f);
                const ScreenRect box = label->rectTransform()->GetScreenRect();
                const float scale = Graphic::PixelScaleOf(label->LocalToScreenMatrix());
                const TextFitResult fit = label->FitIn({box.width, box.height}, scale);
                EXPECT_TRUE(fit.fits && !fit.ellipsized())
                    << screen.width << "x" << screen.height << " " << l.path << " " << language.mLanguage << " \""
                    << label->text() << "\" at " << fit.fontSize << " px in " << box.width << " x " << box.height;
                TextFormat format = label->Format(fit.fontSize);
                const auto drawn = TextFitter::Cut(label->Runs(), fit.keep);
                const float wrapAt = box.width;
                const TextLayout layout = m_platform.TextMeasurer().Layout(drawn, format, format.wrap ? wrapAt : 0.f);
                if (l.oneLine) { EXPECT_EQ(layout.lines.size(), 1u) << language.mLanguage << " " << label->text(); }
                EXPECT_FALSE(TextFitter::CutsAWord(drawn, layout, false)) << language.mLanguage << " \"" << label->text() << "\"";
            }
        }
    }
}

}  // namespace
}  // namespace platform
