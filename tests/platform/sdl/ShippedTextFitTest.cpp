// Every text the shipped message box, tips, bubble, parts and level dialogs show, in all twelve languages and upper-cased
// as the game shows it, laid out in the shipped templates with the real fonts on a small and a tall
// phone: it fits its label whole at or above the label's smallest size, with no word cut in two.
//
// Where the ellipsis is acceptable: nowhere for the texts below. Captions and titles are the game's own
// words and must be read whole; the ellipsis is for what players type (names) and for texts of features
// whose templates do not exist yet, which get their own check when they come.
#include "TextFitSupport.h"

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/TextCase.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "platform/sdl/SdlRenderer.h"
#include "puzzle/page/ConfirmQuitDialog.h"
#include "puzzle/page/NewGameDialog.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "shell/DebugLog.h"
#include "ui/ButtonsBubble.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/RegisterGameUi.h"
#include "ui/UICanvasAutoFit.h"
#include "ui/UIPage.h"
#include "ui/UIText.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace platform {
namespace {

using namespace engine;

// The designers' notes of the English table say where each text shows ("button", "title", "tip: ...").
std::map<int, std::string> TextNotes() {
    std::ifstream in(std::string(KNOTWELL_SOURCE_ROOT) + "/data/tables/KEY_EN.csv");
    std::stringstream all;
    all << in.rdbuf();
    const std::string csv = all.str();
    std::map<int, std::string> notes;
    std::vector<std::string> fields(1);
    bool quoted = false;
    auto endRow = [&] {
        if (fields.size() >= 4 && !fields[0].empty() && std::isdigit(static_cast<unsigned char>(fields[0][0])))
            notes[std::stoi(fields[0])] = fields[3];
        fields.assign(1, std::string());
    };
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') fields.back() += csv[++i];
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            endRow();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    endRow();
    return notes;
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// As a page shows it: placeholders filled with a three-digit number, the escaped line breaks broken.
std::string AsShown(std::string text) {
    for (size_t at; (at = text.find('{')) != std::string::npos && text.find('}', at) != std::string::npos;)
        text.replace(at, text.find('}', at) - at + 1, "100");
    for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
    return text;
}

// Own: only the texts the slot lists (a dialog's own lines, which no other text goes into).
enum class Kind { Caption, Title, Tip, Body, Own };

// Which texts each kind of label is given.
bool Shows(Kind kind, int id, const std::string& note) {
    switch (kind) {
        // The privacy page's own wide button (3190) is not one of these templates' buttons.
        case Kind::Caption: return note == "button" && id != 3190;
        case Kind::Title: return StartsWith(note, "title") || note == "second title";
        case Kind::Tip: return StartsWith(note, "tip") || id == 691 || id == 703;
        case Kind::Body: return true;  // a box may say anything the game has to say
        case Kind::Own: return false;  // the slot's list decides
    }
    return false;
}

// A label of a shipped template, with the template set up the way the game shows it.
struct Slot {
    const char* what;
    const char* templateName;
    std::function<void(GameObject&)> setUp;  // the page's own Show and friends
    std::vector<const char*> labels;         // paths from the template's root
    Kind kind;
    std::vector<int> ids = {};               // Kind::Own: the texts the labels show
};

MessageBox& BoxWithButtons(GameObject& go, int buttons) {
    auto* box = go.GetComponent<MessageBox>();
    for (int i = 0; i < buttons; ++i) box->SetCallback(i, "X", [] {});
    box->UIDialog::SetText("X", "X");
    box->Show();
    return *box;
}

std::vector<Slot> Slots() {
    const char* b0 = "Dialog/Buttons/Button0/Label";
    const char* b1 = "Dialog/Buttons/Button1/Label";
    const char* b2 = "Dialog/Buttons/Button2/Label";
    auto buttons = [](int n) { return [n](GameObject& go) { BoxWithButtons(go, n); }; };
    // The bubble shows one of its buttons at a time.
    auto bubble = [](int style) {
        return [style](GameObject& go) {
            Text* label = go.GetComponent<ButtonsBubble>()->Buttons[static_cast<size_t>(style)].Get();
            label->gameObject().parent()->SetActive(true);
        };
    };
    auto show = [](GameObject& go) { go.GetComponent<UIPage>()->Show(); };
    // The quit confirmation's second look, and the level start dialog on a level's view.
    auto quitList = [](GameObject& go) {
        auto* dialog = go.GetComponent<ConfirmQuitDialog>();
        dialog->SetWarningLoseList({{5, 1}});
        dialog->Show();
        dialog->On_ClickQuit();
    };
    auto startView = [](int level) {
        return [level](GameObject& go) {
            auto* dialog = go.GetComponent<NewGameDialog>();
            dialog->SetLevel(level, "");
            dialog->Show();
            dialog->ShowViews(2);
        };
    };
    return {
        {"message box, one button", "MessageBox", buttons(1), {b0}, Kind::Caption},
        {"message box, two buttons", "MessageBox", buttons(2), {b0, b1}, Kind::Caption},
        {"message box, three buttons", "MessageBox", buttons(3), {b0, b1, b2}, Kind::Caption},
        {"message box title", "MessageBox", buttons(2), {"Dialog/TitleBar/Title"}, Kind::Title},
        {"message box text", "MessageBox", buttons(2), {"Dialog/Text", "Dialog/Extra"}, Kind::Body},
        {"buttons bubble, normal", "ButtonsBubble", bubble(0), {"Dialog/Body/Normal/Label"}, Kind::Caption},
        {"buttons bubble, positive", "ButtonsBubble", bubble(1), {"Dialog/Body/Positive/Label"}, Kind::Caption},
        {"buttons bubble, negative", "ButtonsBubble", bubble(2), {"Dialog/Body/Negative/Label"}, Kind::Caption},
        {"buttons bubble, orange", "ButtonsBubble", bubble(3), {"Dialog/Body/Orange/Label"}, Kind::Caption},
        {"tip", "MessageTips", show, {"Pill/Text"}, Kind::Tip},
        {"bubble tip", "MessageTipsBubble", show, {"Bubble/Text"}, Kind::Tip},
        {"dialog frame button", "Parts/DialogFrame", show, {"Dialog/Buttons/Ok/Label"}, Kind::Caption},
        {"dialog frame title", "Parts/DialogFrame", show, {"Dialog/TitleBar/Title"}, Kind::Title},
        {"dialog frame text", "Parts/DialogFrame", show, {"Dialog/Content/Text"}, Kind::Body},
        {"button", "Parts/Button", [](GameObject&) {}, {"Label"}, Kind::Caption},
        // The level dialogs, each in the view that shows the label.
        {"win dialog button", "LevelWinDialog", show, {"Dialog/Buttons/Next/Label"}, Kind::Caption},
        {"win dialog title", "LevelWinDialog", show, {"Dialog/TitleBar/Title"}, Kind::Title},
        {"win dialog caption", "LevelWinDialog", show, {"Dialog/Content/Caption"}, Kind::Own, {165}},
        {"lose dialog buttons", "LevelLoseDialog", show, {"Dialog/Buttons/Retry/Label", "Dialog/Buttons/Skip/Label"},
         Kind::Caption},
        {"lose dialog title", "LevelLoseDialog", show, {"Dialog/TitleBar/Title"}, Kind::Title},
        {"lose dialog text", "LevelLoseDialog", show, {"Dialog/Content/Text"}, Kind::Own, {166}},
        {"quit dialog buttons", "ConfirmQuitDialog", show, {"Dialog/Buttons/Keep/Label", "Dialog/Buttons/Quit/Label"},
         Kind::Caption},
        {"quit dialog title", "ConfirmQuitDialog", show, {"Dialog/TitleBar/Title"}, Kind::Title},
        {"quit dialog heart", "ConfirmQuitDialog", show, {"Dialog/Content/Heart/Text"}, Kind::Own, {167}},
        {"quit dialog list", "ConfirmQuitDialog", quitList, {"Dialog/Content/List/Text"}, Kind::Own, {168}},
        {"level start button", "NewGameDialog", startView(5), {"Dialog/Buttons/Play/Label"}, Kind::Caption},
        {"level start title", "NewGameDialog", startView(5), {"Dialog/TitleBar/Title"}, Kind::Title},
        {"level start target", "NewGameDialog", startView(5), {"Dialog/Content/Target/Text"}, Kind::Own, {171}},
        {"level start streak", "NewGameDialog", startView(30), {"Dialog/Content/Streak/Caption/Label"}, Kind::Own, {169}},
        {"win streak tip title", "NewGameTipsDialog", buttons(1), {"Dialog/TitleBar/Title"}, Kind::Title},
        {"win streak tip text", "NewGameTipsDialog", buttons(1), {"Dialog/Text"}, Kind::Own, {170}},
    };
}

class ShippedTextFit : public testing::TextFitTest {
protected:
    ShippedTextFit() : TextFitTest("text_fit", RegisterPuzzlePageComponents) {}

    // The game's sky behind the pages, as the frames are drawn.
    void AddBackdrop(GameObject& canvas) override {
        GameObject& sky = GameObject::Create("Background", &canvas.transform());
        sky.AddComponent<RectTransform>().StretchToParent();
        auto& skyImage = sky.AddComponent<Image>();
        skyImage.SetSprite("Sprite/ui/bg_sky");
        skyImage.SetRaycastTarget(false);
    }

    // The UI as the game draws it, read back.
    PixelImage Draw() {
        DrawList list;
        UISystem::Current().Emit(list);
        list.Sort();
        RenderBackend& backend = m_platform.Renderer();
        backend.BeginFrame(Color::FromHex("#BFE3F5"));
        backend.Draw(list);
        PixelImage image;
        EXPECT_TRUE(backend.ReadPixels(image));
        return image;
    }
};

TEST_F(ShippedTextFit, EveryShippedTextFitsItsLabelWholeInEveryLanguage) {
    const std::map<int, std::string> notes = TextNotes();
    ASSERT_GT(notes.size(), 50u);
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    for (const auto& screen : testing::kPhoneScreens) {
        for (const Slot& slot : Slots()) {
            Transform& pages = BuildCanvas(screen.width, screen.height);
            GameObject* go = UIPage::CreateFromPrefab(slot.templateName, false, &pages);
            ASSERT_NE(go, nullptr) << slot.templateName;
            slot.setUp(*go);
            Frame();
            for (const char* path : slot.labels) {
                Transform* found = go->transform().Find(path);
                Text* label = found ? found->gameObject().GetComponent<Text>() : nullptr;
                ASSERT_NE(label, nullptr) << slot.templateName << ": " << path;
                EXPECT_TRUE(label->bestFit()) << slot.what << ": " << path;
                // A caption is one line: it shrinks, it never breaks.
                if (slot.kind == Kind::Caption) { EXPECT_FALSE(label->wrap()) << slot.what << ": " << path; }
                int smallest = label->fontSize();
                std::string smallestText;
                for (const LocalizationItem& language : languages) {
                    const auto table = m_loc.mLangDic.find(language.mID);
                    ASSERT_NE(table, m_loc.mLangDic.end()) << language.mLanguage;
                    label->SetLanguage(LocManager::LanguageTag(language.mID));
                    for (const auto& [id, row] : table->second) {
                        const auto note = notes.find(id);
                        const bool own = std::find(slot.ids.begin(), slot.ids.end(), id) != slot.ids.end();
                        if (!own && !Shows(slot.kind, id, note == notes.end() ? "" : note->second)) continue;
                        const std::string shown = TextCase::ToUpper(AsShown(row.mValue));
                        // A box upper-cases its captions itself (MessageBox::SetCallback): the same text.
                        if (slot.kind == Kind::Caption) { EXPECT_EQ(UIText::ToUpper(AsShown(row.mValue)), shown); }
                        // A dialog's own caption keeps its words whole as a title does; its own body
                        // lines may break Han and Hangul text between characters, as a box's text may.
                        const bool whole = slot.kind == Kind::Own && label->breakOnlyAtSpaces();
                        ExpectFits(*label, shown,
                                   std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", " +
                                       slot.what + " (" + path + "), " + language.mLanguage + " text " +
                                       std::to_string(id),
                                   {slot.kind == Kind::Caption || slot.kind == Kind::Title || whole,
                                    slot.kind == Kind::Caption});
                        const TextFitResult canvasFit = label->Fitted();
                        if (canvasFit.fontSize < smallest) {
                            smallest = canvasFit.fontSize;
                            smallestText = language.mLanguage + " \"" + label->text() + "\"";
                        }
                    }
                }
                RecordProperty(std::string(slot.what) + " " + path + " " + std::to_string(screen.width),
                               std::to_string(smallest) + " " + smallestText);
            }
        }
    }
}

// The box the players saw break their captions ("ABBREC/HEN"), drawn by the real renderer on a small and a
// tall phone in German, Russian and Japanese, with the three longest captions of the game: every label's
// ink stays inside its own rectangle. The frames are saved next to the test for a look.
TEST_F(ShippedTextFit, ThreeButtonBoxDrawsEveryCaptionInsideItsButton) {
    const struct {
        int id;
        const char* file;
    } languages[] = {{5, "de"}, {10, "ru"}, {6, "ja"}};
    constexpr int kTitle = 3, kQuestion = 644, kContinue = 83, kCancel = 15, kNo = 2;

    for (const auto& screen : testing::kPhoneScreens) {
        ASSERT_TRUE(OpenWindow(screen.width, screen.height));
        for (const auto& language : languages) {
            SCOPED_TRACE(::testing::Message() << language.file << " " << screen.width << "x" << screen.height);
            const auto& table = m_loc.mLangDic.at(language.id);
            auto text = [&](int id) { return table.at(id).mValue; };
            BuildCanvas(screen.width, screen.height);
            GameObject& prefab = GameObject::Create("CanvasPrefab");
            prefab.AddComponent<RectTransform>();
            prefab.AddComponent<CanvasScaler>().SetReferenceResolution({1080.f, 1920.f});
            prefab.AddComponent<UICanvasAutoFit>();
            prefab.AddComponent<Canvas>();
            prefab.SetActive(false);
            GameObject::Create("UIPages");

            // As MessageBox::AskYesNo builds it, with a third button.
            GameObject* go = UIPage::CreateFromPrefab("MessageBox", true);
            ASSERT_NE(go, nullptr);
            auto* box = go->GetComponent<MessageBox>();
            box->SetCallback(0, TextCase::ToUpper(text(kContinue)), [] {});
            box->SetCallback(1, TextCase::ToUpper(text(kCancel)), [] {});
            box->SetCallback(2, TextCase::ToUpper(text(kNo)), [] {});
            box->UIDialog::SetText(TextCase::ToUpper(text(kTitle)), TextCase::ToUpper(text(kQuestion)));
            box->Show();
            std::vector<Text*> labels = {box->m_titlebar->m_title.Get(), box->m_text.Get()};
            for (auto& b : box->Buttons) labels.push_back(b.Get());
            for (Text* label : labels) label->SetLanguage(LocManager::LanguageTag(language.id));
            for (int i = 0; i < 3; ++i) Frame();

            const PixelImage full = Draw();
            const std::string png = std::string(SDL_TEST_OUTPUT) + "/three_button_box_" + language.file + "_" +
                                    std::to_string(screen.width) + "x" + std::to_string(screen.height) + ".png";
            EXPECT_TRUE(m_platform.Renderer().SaveScreenshot(png));
            RecordProperty(std::string("screenshot_") + language.file + "_" + std::to_string(screen.width), png);

            for (Text* label : labels) {
                const std::string caption = label->text();
                label->SetText("");
                const PixelImage blank = Draw();
                label->SetText(caption);
                ASSERT_EQ(blank.width, full.width);
                // Every pixel the label drew lies in its rectangle (a pixel of antialiasing either side).
                const ScreenRect r = label->rectTransform()->GetScreenRect();
                int drawn = 0, outside = 0;
                for (int y = 0; y < full.height; ++y) {
                    for (int x = 0; x < full.width; ++x) {
                        if (std::equal(full.At(x, y), full.At(x, y) + 3, blank.At(x, y))) continue;
                        ++drawn;
                        const bool inside =
                            x >= r.x - 1.f && x <= r.Right() + 1.f && y >= r.y - 1.f && y <= r.Top() + 1.f;
                        outside += !inside;
                    }
                }
                EXPECT_GT(drawn, 0) << "\"" << caption << "\" drew nothing";
                EXPECT_EQ(outside, 0) << "\"" << caption << "\" runs out of its label";
            }
        }
    }
}

}  // namespace
}  // namespace platform
