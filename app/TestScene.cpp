/*
 * Builds a fixed scene in code, with no level or saved data behind it. One table of rings drives
 * the world part: AddRing wraps a band around each ring's pins, and the same points then place the
 * pin sprites, so bands and pins cannot drift apart. BuildTestUi adds the canvas on top, with
 * UiNode placing each box and Label building text on it. Nothing is kept here after building
 * except what the button's callback captures.
 */
#include "app/Scenes.h"

#include "engine/cable/CableShape.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "ui/UIStyle.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <vector>

namespace app {

using namespace engine;

namespace {

// The pins are world x and y, in the order they are linked. The layer sets both the depth and the
// drawing order of the band.
struct RingSpec {
    std::vector<Vector2> pins;
    Color color;
    int layer;
};

void AddRing(const RingSpec& spec, float pinRadius) {
    CableShape shape;
    for (auto& p : spec.pins) {
        CableBody body;
        // Each layer sits 0.1 nearer to the camera, which stands at z = -10.
        body.position = {p.x, p.y, -0.1f * static_cast<float>(spec.layer)};
        body.radius = pinRadius;
        shape.AddLink(body);
    }
    // When no outline can be set up, the ring is left out before any object is created for it.
    if (!shape.Setup()) return;
    auto& go = GameObject::Create("Ring");
    // A darker rim under the band gives it a little body.
    auto& rim = GameObject::Create("Rim", &go.transform()).AddComponent<LineRenderer>();
    rim.loop = true;
    // The rim follows the same path as the 0.22 band, so it shows by (0.3 - 0.22) / 2 = 0.04 on
    // either side.
    rim.width = 0.3f;
    rim.color = Color(spec.color.r * 0.55f, spec.color.g * 0.55f, spec.color.b * 0.55f, 1.f);
    rim.SetPositions(shape.Path());
    // Two sorting orders per layer keep each rim under its own band and over the bands below:
    // layer 1 takes 2 and 3, layer 2 takes 4 and 5.
    rim.SetSortingOrder(spec.layer * 2);
    auto& band = go.AddComponent<LineRenderer>();
    band.loop = true;
    band.width = 0.22f;
    band.color = spec.color;
    band.SetPositions(shape.Path());
    band.SetSortingOrder(spec.layer * 2 + 1);
}

// Both anchors lie on one point and the pivot is the centre, so pos is the offset of the node's
// middle from that point and size is its full size.
RectTransform& UiNode(const char* name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto& go = GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return rt;
}

// Hangs from the middle of the parent's top edge, so a negative y in pos goes down into the
// parent. The box is 1.6 times the font size high.
engine::Text& Label(Transform& parent, const char* name, const std::string& text, Vector2 pos, int size, Color color,
            const char* language = "") {
    auto& rt = UiNode(name, parent, {0.5f, 1.f}, pos, {900, static_cast<float>(size) * 1.6f});
    auto& label = rt.gameObject().AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetLanguage(language);
    // Keeps the text from catching the pointer, so a press on a button's caption reaches the
    // button.
    label.SetRaycastTarget(false);
    return label;
}

void BuildTestUi() {
    auto& canvasGo = GameObject::Create("Canvas");
    canvasGo.AddComponent<RectTransform>();
    canvasGo.AddComponent<Canvas>();
    auto& scaler = canvasGo.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The sizes and positions below are in units of this 1080 by 1920 layout. The panel covers 185
    // to 605 above the bottom edge and the button 48 to 172, so they do not touch.
    scaler.SetReferenceResolution({1080, 1920});
    Transform& root = canvasGo.transform();

    // Text in the six scripts the game ships, on a panel.
    auto& panel = UiNode("Scripts", root, {0.5f, 0.f}, {0, 395}, {980, 420});
    auto& panelImg = panel.gameObject().AddComponent<Image>();
    panelImg.SetColor(Color::FromHex("#FFFFFFE8"));
    panelImg.SetCornerRadius(36);
    panelImg.SetShadow(PanelShadow{});
    Transform& p = panel;
    Color ink = Color::FromHex("#3A3F58");
    Label(p, "Latin", "<b>Knotwell Jam</b> — pull the pins!", {0, -50}, 44, ink, "en");
    Label(p, "Cyrillic", "Тяни булавки, собирай резинки", {0, -110}, 40, ink, "ru");
    Label(p, "Chinese", "拔出图钉，收集彩色橡皮筋", {0, -170}, 40, ink, "zh");
    Label(p, "Japanese", "ピンを抜いてゴムを集めよう", {0, -230}, 40, ink, "ja");
    Label(p, "Korean", "핀을 뽑고 고무줄을 모으세요", {0, -290}, 40, ink, "ko");
    Label(p, "Devanagari", "पिन खींचो, रबर बैंड इकट्ठा करो", {0, -350}, 40, ink, "hi");

    // A button that plays a sound and counts its presses.
    auto& buttonRt = UiNode("SoundButton", root, {0.5f, 0.f}, {0, 110}, {520, 124});
    auto& buttonImg = buttonRt.gameObject().AddComponent<Image>();
    buttonImg.SetColor(UIStyle::Green);  // white captions keep 3:1 on it
    // Close to half the height of 124, which makes the ends nearly round.
    buttonImg.SetCornerRadius(60);
    buttonImg.SetShadow(PanelShadow{Color(0.f, 0.25f, 0.1f, 0.5f), {0.f, -10.f}, 6.f, 0.f});
    auto& button = buttonRt.gameObject().AddComponent<Button>();
    auto& caption = Label(buttonRt, "Caption", "<b>PLAY SOUND</b>", {0, 0}, 52, Color::White());
    // Label anchors to the top edge; the caption belongs in the middle of the button, so the
    // anchors and then the position are set again.
    caption.rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    caption.rectTransform()->SetAnchoredPosition({0, 4});
    Ref<engine::Text> captionRef(caption);
    // The callback outlives this function, so the count lives on the heap and copies of the
    // callback share it.
    auto presses = std::make_shared<int>(0);
    button.onClick.Add([captionRef, presses] {
        Audio::Device().PlayEffect({"Audio/ui_click"}, 0.7f);
        ++*presses;
        // The reference is checked at each press, as the caption may be gone by then; the press is
        // counted either way.
        if (captionRef) captionRef->SetText("<b>PLAYED " + std::to_string(*presses) + "×</b>");
    });
}

}  // namespace

void BuildTestScene(SceneContext&) {
    auto& camGo = GameObject::Create("Main Camera");
    // The tag marks this camera as the main one for code that asks for Camera::main().
    camGo.SetTag(Camera::kMainCameraTag);
    camGo.transform().SetPosition({0, -0.8f, -10});
    auto& cam = camGo.AddComponent<Camera>();
    cam.SetOrthographicSize(5.f);
    cam.SetBackgroundColor(Color::FromHex("#BFE3F5"));

    const float pinRadius = 0.28f;
    // The first two rings each have a pin inside the other, so their bands cross and show the
    // layer order. The third runs around just two pins.
    std::vector<RingSpec> rings = {
        {{{-2.2f, 2.6f}, {0.4f, 3.4f}, {0.9f, 1.2f}}, Color::FromHex("#EF4B4B"), 0},
        {{{-1.6f, 0.6f}, {1.8f, 0.8f}, {2.1f, 2.9f}, {-0.6f, 2.0f}}, Color::FromHex("#3E8EF7"), 1},
        {{{-2.4f, -1.0f}, {2.3f, -0.6f}}, Color::FromHex("#FFC83D"), 2},
    };
    for (auto& r : rings) AddRing(r, pinRadius);
    std::vector<Vector2> pins;
    // One sprite per ring point: 3 + 4 + 2 = 9 pins.
    for (auto& r : rings) pins.insert(pins.end(), r.pins.begin(), r.pins.end());
    for (auto& p : pins) {
        auto& pin = GameObject::Create("Pin");
        pin.transform().SetPosition({p.x, p.y, -1.f});
        auto& sprite = pin.AddComponent<SpriteRenderer>();
        sprite.SetSprite("Sprite/pin");
        // Drawn 0.672 wide against the 0.56 across that the band bends around, so the picture
        // overlaps the band's inner edge.
        sprite.SetSize({pinRadius * 2.4f, pinRadius * 2.4f});
        // Well above the highest band order, 5, so pins cover every band.
        sprite.SetSortingOrder(100);
    }

    auto& crate = GameObject::Create("Picture");
    crate.transform().SetPosition({0, -3.2f, 0});
    auto& pic = crate.AddComponent<SpriteRenderer>();
    pic.SetSprite("Sprite/crate");
    pic.SetSize({1.8f, 1.1f});
    crate.transform().SetPosition({0, -2.05f, 0});

    BuildTestUi();
}

}  // namespace app
