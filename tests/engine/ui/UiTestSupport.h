// Shared scaffolding for the UI tests: an engine with a portrait reference screen, quick builders for
// canvases and rect elements, and a text measurer with fixed-width glyphs.
#pragma once

#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/render/TextMeasurer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <string>

namespace uitest {

using namespace engine;

// Every glyph is half the font size wide, every line one font size tall.
class FixedWidthMeasurer : public TextMeasurer {
public:
    TextLayout Layout(const std::vector<TextRun>& runs, const TextFormat& format, float maxWidth) override {
        std::string text;
        for (auto& r : runs) text += r.text;
        float glyph = format.fontSize * 0.5f;
        TextLayout layout;
        float lineWidth = 0.f;
        int lines = 1;
        for (char ch : text) {
            if (ch == '\n' || (format.wrap && maxWidth > 0.f && lineWidth + glyph > maxWidth)) {
                layout.width = std::max(layout.width, lineWidth);
                lineWidth = 0.f;
                ++lines;
                if (ch == '\n') continue;
            }
            lineWidth += glyph;
        }
        layout.width = std::max(layout.width, lineWidth);
        layout.height = static_cast<float>(lines * format.fontSize);
        return layout;
    }
};

class UiTest : public ::testing::Test {
public:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }

    // A root overlay canvas covering the screen at scale 1 (no scaler) unless a scaler is asked for.
    Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject& go = GameObject::Create(name);
        Canvas& c = go.AddComponent<Canvas>();
        c.SetSortingOrder(sortingOrder);
        UISystem::Current().UpdateLayout();
        return c;
    }

    static RectTransform& MakeRect(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                                   Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject& go = GameObject::Create(name, &parent);
        RectTransform& rt = go.AddComponent<RectTransform>();
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(sizeDelta);
        rt.SetAnchoredPosition(anchoredPosition);
        return rt;
    }

    // A point-anchored element placed by its bottom-left corner in canvas units (canvas at scale 1 with
    // the pivot in the middle, so canvas units are screen pixels).
    static RectTransform& MakeBox(const std::string& name, Transform& parent, float x, float y, float w, float h) {
        return MakeRect(name, parent, {0.f, 0.f}, {0.f, 0.f}, {x, y}, {w, h}, {0.f, 0.f});
    }

    static Image& MakeImage(const std::string& name, Transform& parent, float x, float y, float w, float h,
                            Color color = Color::White()) {
        RectTransform& rt = MakeBox(name, parent, x, y, w, h);
        Image& img = rt.gameObject().AddComponent<Image>();
        img.SetColor(color);
        return img;
    }

    Engine engine;
};

}  // namespace uitest
