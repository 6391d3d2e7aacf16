/*
 * Runs UI text through the real layout path in a headless window and checks the outcome. SetUp
 * opens the platform and loads the language tables; OpenLabel builds a fresh canvas, opens a
 * template and hands back one label; ExpectFits puts a text in it and measures it as drawn. The
 * platform must be open before a canvas is built, because the UI system measures through it.
 * BuildCanvas clears the engine, so a label from an earlier canvas must not be used afterwards.
 */
#include "TextFitSupport.h"

#include "engine/camera/Screen.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/TextFitter.h"
#include "engine/ui/UISystem.h"
#include "shell/DebugLog.h"
#include "ui/UICanvasAutoFit.h"
#include "ui/UIPage.h"

#include <utility>

namespace platform::testing {

using namespace engine;

TextFitTest::TextFitTest(std::string name, void (*registerComponents)(), bool quietWhileRunning)
    : m_name(std::move(name)), m_registerComponents(registerComponents), m_quietWhileRunning(quietWhileRunning) {}

void TextFitTest::SetUp() {
    ASSERT_TRUE(OpenWindow(540, 960));
    Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
    DebugLog::SetEchoToStderr(false);
    m_loc.Initlize(m_res);
    // The echo is off while the tables load and comes back here unless the test asked for quiet;
    // TearDown restores it in both cases.
    if (!m_quietWhileRunning) DebugLog::SetEchoToStderr(true);
    m_registerComponents();
    UIPage::ResetPageStack();
}

void TextFitTest::TearDown() {
    UIPage::ResetPageStack();
    // Emptied while the platform is still open, since the UI system holds a pointer to the
    // platform's text measurer.
    m_engine.Clear();
    Screen::Reset();
    Resources::SetRoot("resources");
    DebugLog::SetEchoToStderr(true);
    m_platform.Shutdown();
}

bool TextFitTest::OpenWindow(int width, int height) {
    // SetUp has already opened a window, so a test that wants another size closes that one first.
    if (m_platform.IsOpen()) m_platform.Shutdown();
    SdlPlatformOptions options = HeadlessOptions(m_name);
    options.audio = false;
    options.width = width;
    options.height = height;
    options.resourcesDir = KNOTWELL_RESOURCES_DIR;
    if (!m_platform.Init(options)) {
        ADD_FAILURE() << m_platform.Error();
        return false;
    }
    // The measurer belongs to the platform, so it is registered again after each Init.
    m_engine.System<UISystem>().SetTextMeasurer(&m_platform.TextMeasurer());
    return true;
}

void TextFitTest::AddBackdrop(GameObject&) {}

Transform& TextFitTest::BuildCanvas(int width, int height) {
    m_engine.Clear();
    Screen::SetSize(width, height);
    GameObject& canvasGo = GameObject::Create("Canvas");
    canvasGo.AddComponent<RectTransform>();
    // A 540 x 960 screen is half the reference both ways; 1080 x 2520 equals it in width but is
    // 1.3125 times as tall, so the two phones exercise different shapes.
    canvasGo.AddComponent<CanvasScaler>().SetReferenceResolution({1080.f, 1920.f});
    canvasGo.AddComponent<UICanvasAutoFit>();
    canvasGo.AddComponent<Canvas>();
    AddBackdrop(canvasGo);
    GameObject& pages = GameObject::Create("UIPages", &canvasGo.transform());
    pages.AddComponent<RectTransform>().StretchToParent();
    Frame();
    return pages.transform();
}

Text* TextFitTest::OpenLabel(const PhoneScreen& screen, const char* templateName, const char* path, Reveal reveal,
                             Open open) {
    Transform& pages = BuildCanvas(screen.width, screen.height);
    GameObject* go = open == Open::AsPage ? UIPage::CreateFromPrefab(templateName, false, &pages)
                                          : TryInstantiate(UIPage::LoadUIPrefab(templateName), &pages);
    if (!go) {
        ADD_FAILURE() << templateName << " does not open";
        return nullptr;
    }
    Transform* found = go->transform().Find(path);
    if (!found) {
        ADD_FAILURE() << templateName << " has no " << path;
        return nullptr;
    }
    switch (reveal) {
        case Reveal::AsShipped: break;
        case Reveal::LabelAndParent:
            found->gameObject().SetActive(true);
            if (Transform* parent = found->parent()) parent->gameObject().SetActive(true);
            break;
        case Reveal::WholePath:
            // The walk stops below the root, which is switched on after it. For
            // "Dialog/Title/Word/Face" that is Face, Word, Title and Dialog, where LabelAndParent
            // would switch on just Face and Word.
            for (Transform* t = found; t && t != &go->transform(); t = t->parent()) t->gameObject().SetActive(true);
            go->SetActive(true);
            break;
    }
    Frame();
    Text* label = found->gameObject().GetComponent<Text>();
    if (!label) {
        ADD_FAILURE() << templateName << ": " << path << " is no text";
        return nullptr;
    }
    EXPECT_TRUE(label->bestFit()) << templateName << ": " << path;
    return label;
}

// A row with an empty text still yields a value here; Raw gives the same empty string for that and
// for a missing row.
std::optional<std::string> TextFitTest::Find(int language, enLanguage id) const {
    const auto table = m_loc.mLangDic.find(language);
    if (table == m_loc.mLangDic.end()) return std::nullopt;
    const auto row = table->second.find(static_cast<int>(id));
    if (row == table->second.end()) return std::nullopt;
    return row->second.mValue;
}

std::string TextFitTest::Raw(int language, enLanguage id) const { return Find(language, id).value_or(std::string()); }

void TextFitTest::ExpectFits(Text& label, const std::string& shown, const std::string& where, const FitRule& rule) {
    label.SetText(shown);
    // A wrapped label's height follows its text (content size fitters).
    if (rule.tickAlways || label.wrap()) Frame();
    const ScreenRect box = label.rectTransform()->GetScreenRect();
    const float scale = Graphic::PixelScaleOf(label.LocalToScreenMatrix());
    const TextFitResult fit = label.FitIn({box.width, box.height}, scale);
    EXPECT_TRUE(fit.fits && !fit.ellipsized())
        << where << " \"" << shown << "\": " << (fit.ellipsized() ? "cut off" : "a word cut in two") << " at "
        << fit.fontSize << " px in " << box.width << " x " << box.height;
    if (!rule.whole) return;
    // As drawn: neither a word nor a CJK phrase split, and a caption on one line.
    TextFormat format = label.Format(fit.fontSize);
    const auto drawn = TextFitter::Cut(label.Runs(), fit.keep);
    // The runs are cut to what the fit keeps and laid out at its font size. A wrapping label gets
    // the box's width; any other gets 0, so the box itself breaks no line.
    const TextLayout layout = m_platform.TextMeasurer().Layout(drawn, format, format.wrap ? box.width : 0.f);
    if (rule.oneLine) { EXPECT_EQ(layout.lines.size(), 1u) << where << " \"" << shown << "\""; }
    EXPECT_FALSE(TextFitter::CutsAWord(drawn, layout, false)) << where << " \"" << shown << "\"";
}

std::string Where(const PhoneScreen& screen, const std::string& templateName, const std::string& path,
                  const std::string& language) {
    return std::to_string(screen.width) + "x" + std::to_string(screen.height) + " " + templateName + " (" + path +
           "), " + language;
}

}  // namespace platform::testing
