/*
 * Builds a static page straight from the loaded language tables: a scaled canvas with a backdrop
 * and a title, then one panel per language holding its name and a sample line. Node places every
 * rectangle and Label puts text on it, tagged with a language, so rows in different languages can
 * stand side by side. The tables have to be loaded before the list is read, and nothing here
 * changes the page once it is built.
 */
#include "app/LanguagesPage.h"

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/TextCase.h"
#include "config/enLanguage.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/boot/AppInit.h"

#include <string>

namespace app {

using namespace engine;

namespace {

// Both anchors are the same point, so the size delta is the full size, and the centred pivot makes
// pos the offset from that anchor to the middle of the node. Callers therefore add half a width or
// height to place an edge.
RectTransform& Node(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size, Vector2 pos) {
    auto& go = GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

engine::Text& Label(RectTransform& rt, const std::string& text, int size, Color color, TextAnchor align,
            const std::string& language) {
    auto& label = rt.gameObject().AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetAlignment(align);
    label.SetLanguage(language);
    label.SetRaycastTarget(false);
    return label;
}

// The line each language shows: the loss message, short enough for one line and with letters that
// change when upper-cased (accents, ß, Cyrillic).
constexpr enLanguage kSample = enLanguage::KEY_FAIL_FILL;

}  // namespace

void BuildLanguagesPage() {
    AppInit::LoadTables();
    LocManager& loc = LocManager::Instance();

    auto& canvasGo = GameObject::Create("Canvas");
    canvasGo.AddComponent<RectTransform>();
    canvasGo.AddComponent<Canvas>();
    auto& scaler = canvasGo.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    Transform& root = canvasGo.transform();

    RectTransform& backdrop = Node("Backdrop", root, {0.5f, 0.5f}, {1080.f, 1920.f}, {0.f, 0.f});
    auto& sky = backdrop.gameObject().AddComponent<Image>();
    sky.SetSprite("Sprite/ui/bg_sky");
    sky.SetRaycastTarget(false);

    const Color ink = Color::FromHex("#3A3F58");
    RectTransform& title = Node("Title", root, {0.5f, 1.f}, {980.f, 110.f}, {0.f, -90.f});
    Label(title, "<b>Languages</b>", 64, ink, TextAnchor::MiddleCenter, "en");

    const auto languages = loc.GetAllLanguageList();
    const float rowHeight = 128.f, gap = 12.f, top = -210.f;
    for (size_t i = 0; i < languages.size(); ++i) {
        const LocalizationItem& language = languages[i];
        const std::string tag = LocManager::LanguageTag(language.mID);
        // Rows hang from the top edge, 140 units apart: the first is centred at -274 and covers
        // -210 to -338, the second is centred at -414. Within the reference height of 1920 twelve
        // rows fit, the twelfth ending at -1878.
        const float y = top - static_cast<float>(i) * (rowHeight + gap) - rowHeight * 0.5f;
        RectTransform& row = Node(language.mLanguage, root, {0.5f, 1.f}, {1000.f, rowHeight}, {0.f, y});
        auto& panel = row.gameObject().AddComponent<Image>();
        panel.SetColor(Color::FromHex("#FFFFFFE6"));
        panel.SetCornerRadius(28.f);
        panel.SetShadow(PanelShadow{Color(0.f, 0.f, 0.f, 0.18f), {0.f, -4.f}, 8.f, 0.f});

        // The name covers 30 to 280 from the row's left edge. The sample, anchored on the right,
        // covers 280 to 970, so the two meet without overlapping; widening one means narrowing the
        // other.
        RectTransform& name = Node("Name", row, {0.f, 0.5f}, {250.f, rowHeight}, {30.f + 125.f, 0.f});
        Label(name, "<b>" + language.mLanguageDes + "</b>", 38, ink, TextAnchor::MiddleLeft, tag);

        std::string sample;
        // A language without a table, or a table without this key, leaves the sample empty, and
        // the row still appears with its name.
        if (auto table = loc.mLangDic.find(language.mID); table != loc.mLangDic.end()) {
            if (auto text = table->second.find(static_cast<int>(kSample)); text != table->second.end()) {
                sample = LocManager::AlwaysUpper ? TextCase::ToUpper(text->second.mValue) : text->second.mValue;
            }
        }
        RectTransform& line = Node("Sample", row, {1.f, 0.5f}, {690.f, rowHeight}, {-30.f - 345.f, 0.f});
        Label(line, sample, 34, Color::FromHex("#4C5374"), TextAnchor::MiddleLeft, tag);
    }
}

}  // namespace app
