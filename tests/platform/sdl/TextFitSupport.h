// What the text-fit checks share: a headless window with the real fonts, the real language tables, the
// game's canvas on a small and a tall phone, the shipped templates opened on it, and the check that a
// text fits its label whole at or above the label's smallest size with no word cut in two.
#pragma once

#include "SdlTestSupport.h"

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/enLanguage.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>

namespace platform::testing {

struct PhoneScreen {
    int width, height;
};
// The small and the tall phone every text is laid out on.
inline constexpr PhoneScreen kPhoneScreens[] = {{540, 960}, {1080, 2520}};

// How much of a template's path to a label is switched on before the label is measured.
enum class Reveal {
    AsShipped,       // as the template has it
    LabelAndParent,  // the label and the object it sits in
    WholePath,       // every object from the template's root down to the label (rows, claim marks)
};

// How a template is put on the canvas.
enum class Open {
    AsPage,      // as a page, the way the game opens a dialog
    AsTemplate,  // a plain copy of the template (its own Show is not run)
};

// How a label's text is checked.
struct FitRule {
    bool whole;              // a title or caption: no word or CJK phrase cut in two
    bool oneLine;            // the drawn text is one line (checked only where `whole`)
    bool tickAlways = false; // a frame after every text, not only where the label wraps
};

class TextFitTest : public ::testing::Test {
protected:
    // `name`: the scratch folder's; `registerComponents`: the components the templates need.
    // `quietWhileRunning`: the log stays off the terminal for the whole test, not only while the tables load.
    TextFitTest(std::string name, void (*registerComponents)(), bool quietWhileRunning = false);

    // A 540 x 960 window, the tables read, the components registered.
    void SetUp() override;
    void TearDown() override;

    // The window at another size; false (with a failure) where it does not open.
    bool OpenWindow(int width, int height);
    // The game's canvas: 1080 x 1920 reference, matched to the screen's shape; returns the pages' root.
    engine::Transform& BuildCanvas(int width, int height);
    // Whatever is drawn behind the pages (nothing by default).
    virtual void AddBackdrop(engine::GameObject& canvas);
    // `templateName` on a new canvas of the screen's size, settled, and its label at `path`; nullptr (with
    // a failure) where the template, the path or the label is missing. The label shrinks to fit.
    engine::Text* OpenLabel(const PhoneScreen& screen, const char* templateName, const char* path, Reveal reveal,
                            Open open = Open::AsPage);

    // The text `id` of the language `language` as the table has it, none where the table has no row.
    std::optional<std::string> Find(int language, enLanguage id) const;
    // The same, empty where there is no row.
    std::string Raw(int language, enLanguage id) const;

    // Puts `shown` in the label and expects it to fit whole; `where` (screen, template, label, language)
    // leads every failure.
    void ExpectFits(engine::Text& label, const std::string& shown, const std::string& where, const FitRule& rule);

    void Frame() { m_engine.Tick(1.f / 60.f); }

    SdlPlatform m_platform;
    GameRes m_res;
    LocManager m_loc;
    engine::Engine m_engine;

private:
    std::string m_name;
    void (*m_registerComponents)();
    bool m_quietWhileRunning;
};

// "540x960 SettingsDialog (Dialog/TitleBar/Title), English"
std::string Where(const PhoneScreen& screen, const std::string& templateName, const std::string& path,
                  const std::string& language);

}  // namespace platform::testing
