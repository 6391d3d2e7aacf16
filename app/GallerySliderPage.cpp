/*
 * Listens for the P key and then builds, all in code, a pager of five pages with a tab bar below
 * it. The key component calls OpenSliderPage, which runs one builder per page slot, gives the
 * slots to a UIPageSlider and then builds the tab bar, whose selection callback scrolls that
 * slider. One index, 0 to 4, ties together a page's builder, its tint and its tab, so their orders
 * must agree. Tap and timer callbacks hold a Ref and test it before use, since the objects may be
 * gone by then.
 */
#include "app/GallerySliderPage.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "persistence/DataManager.h"
#include "ui/ButtonsBubble.h"
#include "ui/MessageTips.h"
#include "ui/UIOnOff.h"
#include "ui/UIPage.h"
#include "ui/UIPageSlider.h"
#include "ui/UIRecycleList.h"
#include "ui/UISafeArea.h"
#include "ui/UIStyle.h"
#include "ui/UITabControl.h"

#include <string>

namespace app {

using namespace engine;

namespace {

// Used for the bar's own height and for the space the slider leaves free, so the two always meet.
constexpr float kTabBarHeight = 220.f;

// The size is added to the span between the anchors. With equal anchors it is the plain size; with
// stretched ones a negative value is an inset, so -80 with a centred pivot leaves 40 free at each
// side.
RectTransform& Box(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                   Vector2 size, Vector2 pos) {
    GameObject& go = GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

RectTransform& Fill(const std::string& name, Transform& parent) {
    GameObject& go = GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.StretchToParent();
    return rt;
}

// The label fills its parent and takes no raycasts, so a tap on the words reaches the button
// behind them.
engine::Text& SliderLabel(Transform& parent, const std::string& text, int size, Color color, TextAnchor align = TextAnchor::MiddleCenter) {
    auto& label = Fill("Label", parent).gameObject().AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetBold(true);
    label.SetAlignment(align);
    label.SetRaycastTarget(false);
    return label;
}

// A radius of half the height makes round ends: 50 on the switch track of 100, 42 on its knob of
// 84. The image is returned so that a caller can turn its raycasts off.
Image& Rounded(RectTransform& rt, Color color, float radius, bool shadow = true) {
    auto& img = rt.gameObject().AddComponent<Image>();
    img.SetColor(color);
    img.SetCornerRadius(radius);
    if (shadow) img.SetShadow(UIStyle::PanelShadow());
    return img;
}

// The caption is also the object's name. The pivot is the centre, so the press scale shrinks the
// button towards its middle.
Button& CandyButton(Transform& parent, const std::string& caption, Color color, Color lip, Vector2 anchor, Vector2 size,
                    Vector2 pos) {
    RectTransform& rt = Box(caption, parent, anchor, anchor, {0.5f, 0.5f}, size, pos);
    auto& img = rt.gameObject().AddComponent<Image>();
    img.SetColor(color);
    img.SetCornerRadius(UIStyle::ButtonRadius);
    img.SetShadow(UIStyle::ButtonLip(lip));
    auto& button = rt.gameObject().AddComponent<Button>();
    button.SetPressScale(UIStyle::ButtonPressScale);
    SliderLabel(rt, caption, UIStyle::ButtonSize, Color::White());
    return button;
}

// The page's title ribbon, near its top.
void SliderTitle(Transform& page, const std::string& text) {
    RectTransform& ribbon = Box("Title", page, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {760.f, 130.f}, {0.f, -70.f});
    auto& img = ribbon.gameObject().AddComponent<Image>();
    img.SetColor(UIStyle::TitleBar);
    img.SetCornerRadius(40.f);
    img.SetShadow(UIStyle::ButtonLip(UIStyle::TitleBarLip));
    img.SetRaycastTarget(false);
    SliderLabel(ribbon, text, UIStyle::TitleSize, Color::White());
}

// The hub's preview page. Its back action ends the game, as the hub's does.
class GallerySliderPage : public UIPage {
public:
    // The page closes first. Quit only raises a request, which the main loop reads after its tick,
    // so the current frame is still drawn as the last one.
    void Close() override {
        UIPage::Close();
        Application::Quit();
    }
    const char* TypeName() const override { return "GallerySliderPage"; }
};

// A switch that flips its UIOnOff when tapped.
class GallerySwitch : public Component {
public:
    // Needs a Button and a UIOnOff on the same object and does nothing when either is missing, so
    // BuildLivesPage adds both before it.
    void Start() override {
        auto* button = gameObject().GetComponent<Button>();
        auto* look = gameObject().GetComponent<UIOnOff>();
        if (!button || !look) return;
        Ref<UIOnOff> ref(look);
        button->onClick.Add([ref] {
            if (ref) ref->SetState(!ref->State());
        });
    }
    const char* TypeName() const override { return "GallerySwitch"; }
};

// The chest waits; a tap opens it, and a second after the opening it waits again.
class GalleryChest : public Component {
public:
    void Start() override {
        auto* player = gameObject().GetComponent<AnimationPlayer>();
        auto* button = gameObject().GetComponent<Button>();
        if (!player || !button) return;
        Ref<AnimationPlayer> ref(player);
        button->onClick.Add([ref] {
            // A tap while the chest is opening is dropped, so the clip doesn't start over.
            if (ref && ref->currentClip() != "open") ref->Play("open");
        });
        player->onClipEnd.Add([ref](const std::string& clip) {
            // Only the end of "open" starts the delay; the end of "wait" passes by. The Ref is
            // tested again inside the delayed call because the chest can be destroyed during that
            // second.
            if (clip == "open") DOVirtual::DelayedCall(1.f, [ref] {
                if (ref) ref->Play("wait");
            });
        });
    }
    const char* TypeName() const override { return "GalleryChest"; }
};

void BuildShopPage(Transform& page) {
    SliderTitle(page, "Shop");
    RectTransform& card = Box("Card", page, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {820.f, 420.f}, {0.f, 60.f});
    Rounded(card, UIStyle::Panel, UIStyle::PanelRadius);
    SliderLabel(card, "Opens soon", UIStyle::TitleSize, UIStyle::Ink);
}

// The switches change only their own look here: no setting is read or written.
void BuildLivesPage(Transform& page) {
    SliderTitle(page, "Lives");
    RectTransform& card = Box("Card", page, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {860.f, 560.f}, {0.f, 80.f});
    Rounded(card, UIStyle::Panel, UIStyle::PanelRadius);
    const char* rows[] = {"Sound", "Music", "Vibrate"};
    for (int i = 0; i < 3; ++i) {
        // Rows are 150 high at a pitch of 160, so their tops lie 50, 210 and 370 below the card's
        // top, and the last ends at 520 of 560.
        RectTransform& row = Box(rows[i], card, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {-80.f, 150.f},
                                 {0.f, -50.f - 160.f * static_cast<float>(i)});
        SliderLabel(row, rows[i], UIStyle::BodySize, UIStyle::Ink, TextAnchor::MiddleLeft);
        RectTransform& track = Box("Switch", row, {1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {200.f, 100.f}, {0.f, 0.f});
        auto& trackImg = Rounded(track, Color::FromHex("#C9CCD8"), 50.f, false);
        // At -50 the knob of 84 spans -92 to -8 on a track that begins at -100, which leaves a gap
        // of 8. Moving it 100 to the right gives the same gap at the other end. It takes no
        // raycasts, so a tap on it lands on the track, which has the button.
        RectTransform& knob = Box("Knob", track, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {84.f, 84.f}, {-50.f, 0.f});
        Rounded(knob, Color::White(), 42.f).SetRaycastTarget(false);
        auto& look = track.gameObject().AddComponent<UIOnOff>();
        look.m_colorImage = &trackImg;
        look.SetThemeColor(Color::FromHex("#C9CCD8"), UIStyle::Green);
        look.m_moveTarget = &knob;
        look.m_offPosition = knob.localPosition();
        look.m_onPosition = knob.localPosition() + Vector3(100.f, 0.f, 0.f);
        // Sound and Music start on, Vibrate starts off.
        look.m_state = i != 2;
        track.gameObject().AddComponent<Button>();
        track.gameObject().AddComponent<GallerySwitch>();
    }
}

void BuildHomePage(Transform& page) {
    SliderTitle(page, "Home");
    // Without the template the page is built with no chest.
    if (GameObject* chest = TryInstantiate(Resources::Template("Animation/Chest"), &page)) {
        if (auto* rt = dynamic_cast<RectTransform*>(&chest->transform())) rt->SetAnchoredPosition({0.f, 260.f});
        chest->AddComponent<Image>().SetColor({1.f, 1.f, 1.f, 0.f});  // the tap area
        chest->AddComponent<Button>();
        chest->AddComponent<GalleryChest>();
    }
    // A coin that bounces along the floor and back.
    RectTransform& coin = Box("Coin", page, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.f}, {110.f, 110.f}, {-260.f, -180.f});
    auto& coinImg = coin.gameObject().AddComponent<Image>();
    coinImg.SetSprite("Sprite/ui/icon_coin");
    coinImg.SetRaycastTarget(false);
    // The pivot is at the coin's foot, so this point lies on the floor it bounces on.
    Vector3 from = coin.localPosition();
    // Each way is three hops of 160 over 520 units in 1.6 seconds, from x -260 to 260. The way
    // back ends exactly at the start, so the endless loop has no visible jump, and linear easing
    // keeps the pace even.
    Sequence()
        .Append(coin.DOLocalJump(from + Vector3(520.f, 0.f, 0.f), 160.f, 3, 1.6f).SetEase(Ease::Linear))
        .Append(coin.DOLocalJump(from, 160.f, 3, 1.6f).SetEase(Ease::Linear))
        .SetLoops(-1);
    // Coins from the profile: a tap adds ten and saves, so a quit right after it must still write it.
    RectTransform& wallet = Box("Wallet", page, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {560.f, 110.f}, {0.f, -330.f});
    Rounded(wallet, UIStyle::Panel, 55.f);
    engine::Text& coins = SliderLabel(wallet, "", UIStyle::BodySize, UIStyle::Ink);
    Ref<engine::Text> coinsRef(&coins);
    // Captures the Ref by value, so the click handler below can keep its own copy after this
    // function returns. The profile is read anew on each call.
    auto show = [coinsRef] {
        if (coinsRef) coinsRef->SetText("Coins: " + std::to_string(DataManager::Instance().GetProfile().coins));
    };
    show();
    Button& add = CandyButton(page, "+10 coins", UIStyle::Green, UIStyle::GreenLip, {0.5f, 0.5f}, {420.f, 130.f},
                              {0.f, -500.f});
    add.onClick.Add([show] {
        // A reference to the shared profile, so show() below already reads the new sum: 130
        // becomes "Coins: 140".
        PlayerProfile& profile = DataManager::Instance().GetProfile();
        profile.coins += 10;
        DataManager::Instance().SaveProfile(profile);
        show();
    });
}

void BuildTeamPage(Transform& page) {
    SliderTitle(page, "Players");
    // The list ends 260 below the page's top and 30 above its bottom: the height is cut by 290 and
    // the centre lowered by 115. The title ends at 200, which leaves 60 between them.
    RectTransform& frame = Box("List", page, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-60.f, -290.f}, {0.f, -115.f});
    Rounded(frame, UIStyle::PanelInset, 36.f, false);
    RectTransform& view = Box("Viewport", frame, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, -24.f}, {0.f, 0.f});
    view.gameObject().AddComponent<RectMask2D>();
    // Starts with no height, pinned by its pivot to the viewport's top edge, so whatever height it
    // gets extends downwards.
    RectTransform& rows = Box("Rows", view, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    RectTransform& barRt = Box("Scrollbar", frame, {1.f, 0.f}, {1.f, 1.f}, {1.f, 0.5f}, {16.f, -60.f}, {-6.f, 0.f});
    Rounded(barRt, Color(0.f, 0.f, 0.f, 0.08f), 8.f, false);
    RectTransform& handle = Fill("Handle", barRt);
    handle.SetSizeDelta({0.f, 60.f});  // never shorter than a finger can see, on a list of a thousand
    Rounded(handle, UIStyle::InkSoft, 8.f, false);
    auto& bar = barRt.gameObject().AddComponent<Scrollbar>();
    bar.SetHandleRect(&handle);
    bar.SetDirection(Scrollbar::Direction::BottomToTop);
    auto& scroll = frame.gameObject().AddComponent<ScrollRect>();
    scroll.SetContent(&rows);
    scroll.SetViewport(&view);
    scroll.SetHorizontal(false);
    scroll.SetVerticalScrollbar(&bar);
    scroll.SetVerticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHide);
    auto& list = frame.gameObject().AddComponent<UIRecycleList>();
    list.m_rowTemplate = "UI/1080/Parts/RecycleRow";
    list.m_rowHeight = 132.f;
    // Fills one row for one index. A row can come back for another index, so all three texts are
    // written on every call. Levels fall from 2000 at index 0 to 2 at index 999; a longer list
    // would reach zero. A missing child is passed over.
    list.SetDataSource(1000, [](GameObject& row, int index) {
        Transform* panel = row.transform().Find("Panel");
        if (!panel) return;
        auto set = [panel](const char* child, const std::string& text) {
            if (Transform* t = panel->Find(child))
                if (auto* label = t->gameObject().GetComponent<engine::Text>()) label->SetText(text);
        };
        set("Rank", std::to_string(index + 1));
        set("Name", "Player " + std::to_string(index + 1));
        set("Level", "Lv " + std::to_string(2000 - index * 2));
    });
}

void BuildRankPage(Transform& page) {
    SliderTitle(page, "Leaderboard");
    const char* names[] = {"Mira", "Tobin", "Ansel"};
    const Color medals[] = {Color::FromHex("#F2B632"), Color::FromHex("#B8C0CC"), Color::FromHex("#D08A4E")};
    for (int i = 0; i < 3; ++i) {
        // Heights are 420, 310 and 200. The pivot is at the foot, so all three steps stand on the
        // same floor, with first place in the middle, second on its left and third on its right. A
        // pitch of 300 leaves 40 between steps 260 wide.
        float height = 420.f - 110.f * static_cast<float>(i);
        float x = i == 0 ? 0.f : (i == 1 ? -300.f : 300.f);
        RectTransform& step = Box(names[i], page, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.f}, {260.f, height}, {x, -420.f});
        Rounded(step, medals[i], 30.f);
        RectTransform& name = Box("Name", step, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 0.f}, {60.f, 90.f}, {0.f, 20.f});
        SliderLabel(name, names[i], UIStyle::BodySize, UIStyle::Ink);
        SliderLabel(step, std::to_string(i + 1), 110, Color::White());
    }
}

void BuildTabBar(RectTransform& root, UIPageSlider& slider) {
    RectTransform& barRt = Box("TabBar", root, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, kTabBarHeight}, {0.f, 0.f});
    auto& barImg = barRt.gameObject().AddComponent<Image>();
    barImg.SetColor(UIStyle::Panel);
    barImg.SetShadow(engine::PanelShadow{Color(0.08f, 0.1f, 0.2f, 0.25f), {0.f, 8.f}, 24.f, 0.f});
    auto& bar = barRt.gameObject().AddComponent<UITabControl>();
    bar.m_temp = true;  // the shop is not open yet
    const char* names[] = {"Shop", "Lives", "Home", "Team", "Rank"};
    for (int i = 0; i < 5; ++i) {
        // Each tab gets a fifth of the bar: tab 2 spans 0.4 to 0.6 of its width, less 10 at each
        // side and 20 above and below.
        float x0 = 0.2f * static_cast<float>(i);
        RectTransform& item = Box(names[i], barRt, {x0, 0.f}, {x0 + 0.2f, 1.f}, {0.5f, 0.5f}, {-20.f, -40.f}, {0.f, 0.f});
        auto& img = item.gameObject().AddComponent<Image>();
        img.SetCornerRadius(36.f);
        img.SetShadow(UIStyle::ButtonLip(UIStyle::BlueLip));
        item.gameObject().AddComponent<Button>().SetPressScale(UIStyle::ButtonPressScale);
        SliderLabel(item, names[i], 40, Color::White());
        // Centred 6 above the tab's top edge and 12 high, so it rests right on that edge. It is
        // the look's on-object.
        RectTransform& marker = Box("Marker", item, {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 0.5f}, {70.f, 12.f}, {0.f, 6.f});
        Rounded(marker, Color::White(), 6.f, false).SetRaycastTarget(false);
        auto& look = item.gameObject().AddComponent<UIOnOff>();
        look.m_colorImage = &img;
        look.SetThemeColor(i == 0 ? Color::FromHex("#9AA3B8") : UIStyle::Blue, UIStyle::Orange);
        look.m_onObject = &marker.gameObject();
        look.m_scaleTarget = &item;
        look.m_onScale = Vector3(1.08f, 1.08f, 1.f);
        // Items are added in page order, because the index passed to the selection callback goes
        // straight to the slider as a page number.
        bar.m_items.emplace_back(&item.gameObject().AddComponent<UITabControlItem>());
    }
    Ref<UIPageSlider> sliderRef(&slider);
    bar.m_OnSelectChanged.Add([sliderRef](int index) {
        if (sliderRef) sliderRef->ScrollTo(index);
    });
    // Comes after the items and the callback are in place. Home is index 2, and OpenSliderPage
    // must jump to the same page.
    bar.SelectItem(2);
}

void OpenSliderPage() {
    GameObject* pages = GameObject::Find("/Canvas/UIPages");
    if (!pages) return;
    // The hub covers the gallery: its live tip and bubble go.
    if (MessageTips::m_currentTips) MessageTips::m_currentTips->Close();
    ButtonsBubble::Clear();
    RectTransform& root = Fill("HubPreview", pages->transform());
    root.gameObject().AddComponent<UISafeArea>();
    auto& page = root.gameObject().AddComponent<GallerySliderPage>();

    // The slider is 220 shorter than the root and its centre is 110 higher, so it reaches the top
    // and stops where the tab bar begins.
    RectTransform& view = Box("Slider", root, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, -kTabBarHeight},
                              {0.f, kTabBarHeight * 0.5f});
    view.gameObject().AddComponent<Image>().SetColor(Color::FromHex("#BFE3F5"));
    view.gameObject().AddComponent<RectMask2D>();
    // Starts with no width at the left edge, and the five slots below all fill it. Nothing here
    // sets them side by side; that is left to the UIPageSlider.
    RectTransform& content = Box("Content", view, {0.f, 0.f}, {0.f, 1.f}, {0.f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    const char* tints[] = {"#F6E3C8", "#F9D7DC", "#CDEBD8", "#D4E2F7", "#E5DAF4"};
    // A new page needs an entry here and in the tints, a name in BuildTabBar, the count in both
    // loops and a new tab width in place of 0.2.
    void (*builders[])(Transform&) = {BuildShopPage, BuildLivesPage, BuildHomePage, BuildTeamPage, BuildRankPage};
    for (int i = 0; i < 5; ++i) {
        RectTransform& slot = Fill("Page" + std::to_string(i), content);
        auto& bg = slot.gameObject().AddComponent<Image>();
        bg.SetColor(Color::FromHex(tints[i]));
        builders[i](slot);
    }
    auto& slider = view.gameObject().AddComponent<UIPageSlider>();
    slider.SetContent(&content);
    slider.SetVertical(false);
    BuildTabBar(root, slider);
    page.Show();
    // A jump, not a scroll, so the preview opens on Home without passing over other pages.
    slider.JumpTo(2);
}

class GallerySliderKey : public Component {
public:
    void Update() override {
        if (!Input::GetKeyDown(Key::P) || m_opened) return;
        m_opened = true;
        OpenSliderPage();
    }
    const char* TypeName() const override { return "GallerySliderKey"; }

private:
    // Never reset: closing the preview quits the game, so a second press of P must not build
    // another one on top.
    bool m_opened = false;
};

}  // namespace

// Must run once "/Boot" exists; without it no key handler is added and P does nothing.
void InstallGallerySliderPage() {
    if (GameObject* boot = GameObject::Find("/Boot")) boot->AddComponent<GallerySliderKey>();
}

}  // namespace app
