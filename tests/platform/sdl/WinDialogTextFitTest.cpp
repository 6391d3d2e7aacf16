// The win dialog's own words in all twelve languages, upper-cased as the game shows them, in the shipped
// template with the real fonts on a small and a tall phone: the title, the caption, the next-element
// line and the button fit their labels whole, the captions on one line, no word cut in two.
#include "TextFitSupport.h"

#include "config/RegisterConfigComponents.h"
#include "config/TextCase.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "ui/UIPage.h"

namespace platform {
namespace {

using namespace engine;

class WinDialogTextFit : public testing::TextFitTest {
protected:
    WinDialogTextFit()
        : TextFitTest("win_text_fit", +[] {
              RegisterConfigComponents();
              RegisterPuzzlePageComponents();
          }) {}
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
    for (const auto& screen : testing::kPhoneScreens) {
        ASSERT_TRUE(OpenWindow(screen.width, screen.height));
        Transform& pages = BuildCanvas(screen.width, screen.height);
        GameObject* go = UIPage::CreateFromPrefab("WinDialog", false, &pages);
        ASSERT_NE(go, nullptr);
        Frame();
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
                ExpectFits(*label, TextCase::ToUpper(row->second.mValue),
                           testing::Where(screen, "WinDialog", l.path, language.mLanguage),
                           {/*whole=*/true, l.oneLine, /*tickAlways=*/true});
            }
        }
    }
}

}  // namespace
}  // namespace platform
