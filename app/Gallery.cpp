#include "app/Gallery.h"

#include "app/GallerySliderPage.h"
#include "app/GalleryCounters.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/input/Input.h"
#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "meta/chest/ChestGallery.h"
#include "meta/starmatch/StarMatchEntry.h"
#include "meta/challenge/FeatureGallery.h"
#include "meta/ads/GetMoreLivesDialog.h"
#include "persistence/DataManager.h"
#include "meta/weekly/WeeklyEntriesPage.h"
#include "puzzle/page/ConfirmQuitDialog.h"
#include "services/ads/AdManager.h"
#include "shell/EventBus.h"
#include "shell/managers/Timer.h"
#include "puzzle/page/LoseDialog.h"
#include "puzzle/page/NewGameDialog.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "puzzle/page/WinDialog.h"
#include "shell/boot/AppInit.h"
#include "shell/enGameProps.h"
#include "ui/ButtonsBubble.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/RegisterGameUi.h"
#include "ui/UIBackKey.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"
#include "ui/UISafeArea.h"
#include "ui/UIStyle.h"

#include <string>

namespace app {

using namespace engine;

namespace {

RectTransform& Node(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pivot, Vector2 size,
                    Vector2 pos) {
    GameObject& go = GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

RectTransform& Stretched(const std::string& name, Transform& parent) {
    GameObject& go = GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.StretchToParent();
    return rt;
}

engine::Text& Label(Transform& parent, const std::string& text, int size, Color color, TextAnchor align = TextAnchor::MiddleCenter) {
    RectTransform& rt = Stretched("Label", parent);
    auto& label = rt.gameObject().AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetBold(true);
    label.SetAlignment(align);
    label.SetRaycastTarget(false);
    return label;
}

Image& Panel(RectTransform& rt, Color color = UIStyle::Panel, float radius = UIStyle::PanelRadius) {
    auto& img = rt.gameObject().AddComponent<Image>();
    img.SetColor(color);
    img.SetCornerRadius(radius);
    img.SetShadow(UIStyle::PanelShadow());
    return img;
}

// A shared part from "UI/1080/Parts/", placed by its centre.
GameObject* Part(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size = {0.f, 0.f}) {
    GameObject* go = TryInstantiate(UIPage::LoadUIPrefab("Parts/" + name), &parent);
    if (!go) return nullptr;
    if (auto* rt = dynamic_cast<RectTransform*>(&go->transform())) {
        rt->SetAnchors(anchor, anchor);
        if (size.x > 0.f) rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
    }
    return go;
}

void Recolor(GameObject& button, Color color, Color lip, const std::string& caption) {
    if (auto* img = button.GetComponent<Image>()) {
        img->SetColor(color);
        img->SetShadow(UIStyle::ButtonLip(lip));
    }
    if (auto* label = button.GetComponentInChildren<engine::Text>()) label->SetText(caption);
}

// A page shrunk to a card, to look at a full-screen template next to the others.
RectTransform& PreviewSlot(Transform& parent, const std::string& caption, float x) {
    constexpr float kScale = 0.285f;
    RectTransform& card = Node("Preview " + caption, parent, {0.5f, 1.f}, {0.5f, 1.f}, {1080.f * kScale, 1920.f * kScale},
                               {x, -1345.f});
    Panel(card, UIStyle::PanelInset, 24.f);
    card.gameObject().AddComponent<RectMask2D>();
    RectTransform& screen = Node("Screen", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080.f, 1920.f}, {0.f, 0.f});
    screen.SetLocalScale({kScale, kScale, 1.f});
    auto& sky = screen.gameObject().AddComponent<Image>();
    sky.SetSprite("Sprite/ui/bg_sky");
    sky.SetRaycastTarget(false);
    RectTransform& tag = Node("Caption", parent, {0.5f, 1.f}, {0.5f, 1.f}, {1080.f * kScale, 40.f}, {x, -1300.f});
    Label(tag, caption, 30, UIStyle::Ink);
    return screen;
}

void BuildWidgets(Transform& page) {
    // Header ribbon.
    RectTransform& header = Node("Header", page, {0.5f, 1.f}, {0.5f, 1.f}, {860.f, 130.f}, {0.f, -40.f});
    auto& ribbon = header.gameObject().AddComponent<Image>();
    ribbon.SetColor(Color::FromHex("#4C8DF6"));
    ribbon.SetCornerRadius(56.f);
    ribbon.SetShadow(UIStyle::ButtonLip(Color::FromHex("#2F63C0")));
    Label(header, "UI GALLERY", 68, Color::White());

    // Controls: buttons, toggle, slider, input fields.
    RectTransform& board = Node("Widgets", page, {0.5f, 1.f}, {0.5f, 1.f}, {1000.f, 620.f}, {0.f, -200.f});
    Panel(board);
    const struct {
        const char* caption;
        Color color, lip;
    } buttons[] = {
        {"PLAY", UIStyle::Green, UIStyle::GreenLip},
        {"SHOP", UIStyle::Blue, UIStyle::BlueLip},
        {"GIFT", UIStyle::Orange, UIStyle::OrangeLip},
        {"QUIT", UIStyle::Red, UIStyle::RedLip},
    };
    float x = -345.f;
    for (auto& b : buttons) {
        if (GameObject* go = Part("Button", board, {0.5f, 1.f}, {x, -100.f}, {210.f, 120.f})) {
            Recolor(*go, b.color, b.lip, b.caption);
        }
        x += 230.f;
    }
    Part("Toggle", board, {0.5f, 1.f}, {-300.f, -250.f});
    Part("Slider", board, {0.5f, 1.f}, {170.f, -250.f}, {560.f, 70.f});
    if (GameObject* go = Part("InputField", board, {0.5f, 1.f}, {0.f, -390.f}, {900.f, 120.f})) {
        if (auto* field = go->GetComponent<InputField>()) {
            field->SetText("Knotwell Jam");
            field->SetCaretBlinkRate(0.f);  // a screenshot always shows the caret
            field->ActivateInputField();
        }
    }
    Part("InputField", board, {0.5f, 1.f}, {0.f, -535.f}, {900.f, 120.f});  // empty: the placeholder

    // A scrolling list with a grid of tiles beside it.
    GameObject* list = Part("ScrollList", page, {0.5f, 1.f}, {-255.f, -1055.f}, {490.f, 470.f});
    RectTransform& tiles = Node("Tiles", page, {0.5f, 1.f}, {0.5f, 0.5f}, {490.f, 470.f}, {255.f, -1055.f});
    Panel(tiles, UIStyle::PanelInset, 36.f);
    auto& grid = tiles.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({136.f, 136.f});
    grid.SetSpacing({16.f, 16.f});
    grid.SetPadding({16.f, 16.f, 16.f, 16.f});
    grid.SetChildAlignment(TextAnchor::MiddleCenter);
    for (int i = 0; i < 9; ++i) {
        RectTransform& cell = Node("Tile" + std::to_string(i), tiles, {0.5f, 0.5f}, {0.5f, 0.5f}, {136.f, 136.f}, {0.f, 0.f});
        Panel(cell, UIStyle::Field, 30.f);
        // The picture keeps its square shape whatever the cell's size.
        RectTransform& pic = Node("Picture", cell, {0.5f, 0.5f}, {0.5f, 0.5f}, {100.f, 100.f}, {0.f, 0.f});
        auto& img = pic.gameObject().AddComponent<Image>();
        img.SetSprite(i % 3 == 1 ? "Sprite/ui/icon_coin" : (i % 3 == 2 ? "Sprite/ui/icon_info" : "Sprite/ui/icon_star"));
        img.SetRaycastTarget(false);
        auto& fit = pic.gameObject().AddComponent<AspectRatioFitter>();
        fit.SetAspectMode(AspectRatioFitter::AspectMode::FitInParent);
        fit.SetAspectRatio(1.f);
        pic.SetLocalScale({0.78f, 0.78f, 1.f});
    }

    // The live bubble follows the third row of the list and goes when it scrolls out of the list.
    if (list) {
        auto* scroll = list->GetComponent<ScrollRect>();
        RectTransform* content = scroll ? scroll->content() : nullptr;
        if (content && content->childCount() > 2) {
            GameObject& row = content->GetChild(2)->gameObject();
            ScreenRect view = scroll->viewport()->GetScreenRect();
            float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
            Rect visible{view.x / w, view.y / h, view.width / w, view.height / h};
            ButtonsBubble::Show("VIEW", ButtonsBubble::BtnStyle::Positive, &row, row.transform().position(), visible,
                                [] { MessageTips::Show("Bubble tapped", Color::White(), 200.f, 2.f); });
        }
    }
}

void BuildPreviews(Transform& page) {
    RectTransform& boxSlot = PreviewSlot(page, "MessageBox", -350.f);
    if (GameObject* go = UIPage::CreateFromPrefab("MessageBox", false, &boxSlot)) {
        if (auto* box = go->GetComponent<MessageBox>()) {
            box->SetCallback(0, "Yes", [] {});
            box->SetCallback(1, "No", [] {});
            box->UIDialog::SetText("Restart level?", "Your boosters stay in your bag.");
            box->Show();
        }
    }
    RectTransform& frameSlot = PreviewSlot(page, "Dialog frame", 0.f);
    if (GameObject* go = UIPage::CreateFromPrefab("Parts/DialogFrame", false, &frameSlot)) {
        if (auto* dialog = go->GetComponent<UIDialog>()) {
            dialog->SetText("Daily gift", "Come back tomorrow for 50 coins!");
            dialog->Show();
        }
    }
    RectTransform& tipSlot = PreviewSlot(page, "Tips and bubble", 350.f);
    // Static copies: a real tip would replace the live one and time out.
    for (const char* name : {"MessageTips", "MessageTipsBubble"}) {
        if (GameObject* go = UIPage::CreateFromPrefab(name, false, &tipSlot)) {
            if (auto* tip = go->GetComponent<MessageTips>(); tip && tip->m_text)
                tip->m_text->SetText(std::string(name) == "MessageTips" ? "Not enough coins!" : "Tap a pin to pull it");
        }
    }
    if (GameObject* go = UIPage::CreateFromPrefab("ButtonsBubble", false, &tipSlot)) {
        if (auto* bubble = go->GetComponent<ButtonsBubble>()) {
            if (bubble->m_mask) bubble->m_mask->gameObject().SetActive(false);
            if (bubble->Buttons.size() > 2 && bubble->Buttons[2]) {
                bubble->Buttons[2]->SetText("KICK");
                bubble->Buttons[2]->gameObject().parent()->SetActive(true);
            }
            bubble->m_dialog->transform().SetLocalPosition({0.f, -500.f, 0.f});
        }
    }
}

// The level dialogs, opened live over the gallery by the digit keys (a script's "key 1"):
//   1 win, 2 lose with a paid skip, 3 quit confirmation, 4 the same after Quit (the list),
//   5 level start on level 12 (the target), 6-9 level start on level 30 with 0-3 wins in a row,
//   0 the win-streak tip. S opens the settings dialog, which off the main scene has its home button.
//   C, U and F the counters with three, unlimited and full lives; O, R and E the chests (ChestGallery.h).
//   M the star match as the hub shows it: its entry at the top right (from level 31) and its first-time
//   popup, else the entry's tap. K the challenge and discovery entries. T the team page. L the lives
//   refill dialog with no lives.
class GalleryLevelDialogs : public Component {
public:
    void Update() override {
        for (int digit = 0; digit <= 9; ++digit) {
            if (Input::GetKeyDown(static_cast<Key>(static_cast<int>(Key::Num0) + digit))) Open(digit);
        }
        if (Input::GetKeyDown(Key::S)) {
            if (auto* dlg = Create<UIDialog>(UIConst::SettingsDialog)) dlg->Popup();
        }
        // The counters: three lives with their clock, unlimited lives, full lives.
        if (Input::GetKeyDown(Key::C)) OpenGalleryCounters(3);
        if (Input::GetKeyDown(Key::U)) OpenGalleryCounters(-1);
        if (Input::GetKeyDown(Key::F)) OpenGalleryCounters(5);
        if (Input::GetKeyDown(Key::M)) OpenStarMatch();
        if (Input::GetKeyDown(Key::K)) ShowChallengeAndDiscoveryEntries();  // the challenge and discovery entries
        // The team page over the gallery, on the team records of the data folder.
        if (Input::GetKeyDown(Key::T)) UIPage::CreateFromPrefab("TeamPage", true);
        // The lives refill dialog with no life left, ads switched on (a video is ready a moment later).
        if (Input::GetKeyDown(Key::L)) {
            PlayerProfile& profile = DataManager::Instance().GetProfile();
            profile.life = 0;
            if (profile.coins < 250) profile.coins = 250;
            // The next life half an hour away, or the lives clock would refill them at its next tick.
            Timer::Save(enTimer::LifeNextRenew,
                        nrbf::DateTime::FromTicks(Timer::Now().Ticks() + int64_t{Timer::LifeRenewSeconds} * nrbf::DateTime::kTicksPerSecond));
            EventBus::ProfileChange.Invoke();
            // The counter bar behind it, so the lives can be seen coming back.
            GameObject* canvas = GameObject::Find("/Canvas");
            if (MessageTips* tip = MessageTips::m_currentTips.Get()) tip->Close();
            if (ButtonsBubble* bubble = ButtonsBubble::Instance.Get()) bubble->gameObject().SetActive(false);
            if (canvas && !canvas->transform().Find("LivesBar")) {
                GameObject& page = GameObject::Create("LivesBar", &canvas->transform());
                page.AddComponent<RectTransform>().StretchToParent();
                page.AddComponent<Image>().SetSprite("Sprite/ui/bg_sky");
                TryInstantiate(UIPage::LoadUIPrefab("ProfileAssetCounters"), &page.transform());
            }
            AdManager::StartFromSettings();
            GetMoreLivesDialog::Open(100);
        }
        // The weekly task and daily gift entries on a strip, run as the hub runs them.
        if (Input::GetKeyDown(Key::W)) WeeklyEntriesPage::Open();
    }
    const char* TypeName() const override { return "GalleryLevelDialogs"; }

private:
    template <class T>
    static T* Create(std::string_view name) {
        GameObject* go = UIPage::CreateFromPrefab(name, true);
        return go ? go->GetComponent<T>() : nullptr;
    }

    void OpenStarMatch() {
        if (!m_starMatch) {
            NumericManager::Instance().LoadFeatureTables();  // the prize chests
            // Under the gallery, so the dialogs' masks cover it as they cover the hub.
            GameObject* canvas = GameObject::Find("/Canvas/Gallery");
            Template entry = UIPage::LoadUIPrefab("Entry/StarMatchEntry");
            if (!canvas || !entry) return;
            GameObject& go = Instantiate(entry, &canvas->transform());
            if (auto* rt = dynamic_cast<RectTransform*>(&go.transform())) {
                rt->SetAnchors({1.f, 1.f}, {1.f, 1.f});
                rt->SetAnchoredPosition({-150.f, -330.f});
            }
            m_starMatch = Ref<StarMatchEntry>(go.GetComponent<StarMatchEntry>());
        }
        StarMatchEntry* entry = m_starMatch.Get();
        if (!entry) return;
        if (entry->CheckPopup()) {
            entry->Popup({});
        } else {
            entry->On_Click();
        }
    }
    Ref<StarMatchEntry> m_starMatch;

    static void Open(int digit) {
        switch (digit) {
            case 1:
                if (auto* dlg = Create<WinDialog>(UIConst::LevelWinDialog)) {
                    dlg->SetLevel(0, 12);
                    dlg->Popup();
                }
                break;
            case 2:
                if (auto* dlg = Create<LoseDialog>(UIConst::LevelLoseDialog)) {
                    dlg->SetLevel(0, 12);
                    dlg->SetNextLevelCost(300);
                    dlg->Popup();
                }
                break;
            case 3:
            case 4:
                if (auto* dlg = Create<ConfirmQuitDialog>(UIConst::ConfirmQuitDialog)) {
                    dlg->SetWarningLoseList({{enGameProps::LIFE, 1}, {enGameProps::JIANDAO, 2}, {enGameProps::CELL, 1}});
                    dlg->SetCallback([ref = Ref<ConfirmQuitDialog>(dlg)] {
                        if (ref) ref->Close();
                    });
                    dlg->Popup();
                    if (digit == 4) dlg->On_ClickQuit();
                }
                break;
            case 0:
                if (auto* dlg = Create<NewGameDialog>(UIConst::NewGameDialog)) {
                    dlg->SetLevel(30, "");
                    dlg->Popup();
                    dlg->On_ClickTip();
                }
                break;
            default:
                if (auto* dlg = Create<NewGameDialog>(UIConst::NewGameDialog)) {
                    const bool target = digit == 5;
                    dlg->SetLevel(target ? 12 : 30, "");
                    dlg->m_playAction = [ref = Ref<NewGameDialog>(dlg)] {
                        if (ref) ref->Close();
                    };
                    dlg->Popup();
                    if (!target) dlg->ShowViews(digit - 6);
                }
                break;
        }
    }
};

}  // namespace

void BuildGallery() {
    RegisterGameUiComponents();
    RegisterPuzzlePageComponents();
    // The level dialogs read their texts and item pictures from the tables.
    AppInit::LoadTables();
    NumericManager::Instance().Load();

    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.SetTag(Camera::kMainCameraTag);
    camGo.transform().SetPosition({0.f, 0.f, -10.f});
    auto& cam = camGo.AddComponent<Camera>();
    cam.SetBackgroundColor(Color::FromHex("#BFE3F5"));

    Canvas& canvas = MakePageCanvas("Canvas");
    auto& sky = Stretched("Background", canvas.transform()).gameObject().AddComponent<Image>();
    sky.SetSprite("Sprite/ui/bg_sky");
    sky.SetRaycastTarget(false);
    RectTransform& galleryRt = Stretched("Gallery", canvas.transform());
    galleryRt.gameObject().AddComponent<UISafeArea>();
    // The gallery itself is a page: closing every dialog above it keeps the gallery up.
    galleryRt.gameObject().AddComponent<UIPage>().m_isScenePage = true;
    Stretched("UIPages", canvas.transform());

    MakePageCanvasRoots();
    GameObject& boot = GameObject::Create("Boot");
    boot.AddComponent<UIBackKey>();
    boot.AddComponent<GalleryLevelDialogs>();
    boot.AddComponent<ChestGalleryKeys>();
    InstallGallerySliderPage();

    BuildWidgets(galleryRt);
    BuildPreviews(galleryRt);
    MessageTips::Show("Level 12 unlocked!", Color::White(), 200.f, 3600.f);
}

}  // namespace app
