/*
 * Tells the component registry which UI components exist and which named values each one exposes,
 * and defines how shadows and colour blocks are read from and written to JSON. Both readers work
 * the same way: check the JSON type, reject unknown keys, read each key into a local copy, and
 * assign the result only when everything succeeded. ReadKey and CheckKeys carry the shared rules
 * and build the error text. RegisterUiComponents then lists the components, with the order of
 * properties chosen where one value affects another.
 */
#include "engine/ui/RegisterUiComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIParticleSystem.h"

#include "engine/camera/Camera.h"

namespace engine {

namespace {

// Reads `key` of an object into `out` when present; false (with the error) when present and bad.
template <class V>
bool ReadKey(const Json& j, const char* key, V& out, const ReferenceScope& scope, std::string& error) {
    auto it = j.find(key);
    // A missing key is not an error: `out` keeps what the caller put there, which is how defaults
    // and earlier values survive a partial object.
    if (it == j.end()) return true;
    std::string inner;
    // The value is read straight into `out`, so a failed read gives no promise about its content.
    // The callers here pass fields of a local copy and drop it on failure.
    if (FieldTraits<V>::Read(*it, out, scope, inner)) return true;
    // Puts the key in front of the inner message, so a bad value inside a shadow's colour is
    // reported as "color: " followed by the reason.
    error = std::string(key) + ": " + inner;
    return false;
}

// Catches misspelt keys. ReadKey treats an absent key as success, so without this check "colour"
// instead of "color" would be ignored without a word. Stops at the first unknown key and names it
// in the error.
bool CheckKeys(const Json& j, std::initializer_list<const char*> known, std::string& error) {
    for (auto& [key, value] : j.items()) {
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) {
            error = "unknown key \"" + key + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// This specialization and the one for ColorBlock must stay above RegisterUiComponents: C++
// requires an explicit specialization to be declared before the first use that would instantiate
// the template for that type.
template <>
struct FieldTraits<std::optional<PanelShadow>> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, std::optional<PanelShadow>& out, const ReferenceScope& scope, std::string& error) {
        // Null means no shadow. An empty object is different: it passes every check below and
        // gives a shadow with PanelShadow's default values.
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_object()) {
            error = "expected null or a shadow object, got " + j.dump();
            return false;
        }
        // Starts from a fresh shadow, not from the one in `out`, so keys left out take the
        // struct's defaults even if a shadow was set before. ColorBlock below does the opposite.
        PanelShadow s;
        // The chain stops at the first failure, so `error` describes that one problem, and `out`
        // still holds its old value.
        if (!CheckKeys(j, {"color", "offset", "blur", "spread"}, error) || !ReadKey(j, "color", s.color, scope, error) ||
            !ReadKey(j, "offset", s.offset, scope, error) || !ReadKey(j, "blur", s.blur, scope, error) ||
            !ReadKey(j, "spread", s.spread, scope, error))
            return false;
        out = s;
        return true;
    }
    static Json Write(const std::optional<PanelShadow>& v, const ReferenceScope& scope) {
        // Becomes JSON null, which Read turns back into an empty optional.
        if (!v) return nullptr;
        // Uses the same four key names that Read accepts. A new shadow value has to be added to
        // the CheckKeys list, the ReadKey chain and here, or what is written will not read back.
        return Json{{"color", FieldTraits<Color>::Write(v->color, scope)},
                    {"offset", FieldTraits<Vector2>::Write(v->offset, scope)},
                    {"blur", v->blur},
                    {"spread", v->spread}};
    }
};

// Unlike a shadow, a colour block can't be absent, so null is refused along with every other value
// that isn't an object.
template <>
struct FieldTraits<ColorBlock> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, ColorBlock& out, const ReferenceScope& scope, std::string& error) {
        if (!j.is_object()) {
            error = "expected a colour block object, got " + j.dump();
            return false;
        }
        // Starts from the current block, so an object holding just "fadeDuration" changes the fade
        // and keeps all the colours and the multiplier. Working on a copy means that a bad last
        // key doesn't leave the first ones applied.
        ColorBlock c = out;
        if (!CheckKeys(j, {"normalColor", "highlightedColor", "pressedColor", "disabledColor", "colorMultiplier",
                           "fadeDuration"},
                       error) ||
            !ReadKey(j, "normalColor", c.normalColor, scope, error) ||
            !ReadKey(j, "highlightedColor", c.highlightedColor, scope, error) ||
            !ReadKey(j, "pressedColor", c.pressedColor, scope, error) ||
            !ReadKey(j, "disabledColor", c.disabledColor, scope, error) ||
            !ReadKey(j, "colorMultiplier", c.colorMultiplier, scope, error) ||
            !ReadKey(j, "fadeDuration", c.fadeDuration, scope, error))
            return false;
        // Reached only when all the keys present were read, so the block changes as a whole or not
        // at all.
        out = c;
        return true;
    }
    // Writes all six values, including those equal to the defaults, so reading the result back
    // doesn't depend on what the target block held before.
    static Json Write(const ColorBlock& c, const ReferenceScope& scope) {
        return Json{{"normalColor", FieldTraits<Color>::Write(c.normalColor, scope)},
                    {"highlightedColor", FieldTraits<Color>::Write(c.highlightedColor, scope)},
                    {"pressedColor", FieldTraits<Color>::Write(c.pressedColor, scope)},
                    {"disabledColor", FieldTraits<Color>::Write(c.disabledColor, scope)},
                    {"colorMultiplier", c.colorMultiplier},
                    {"fadeDuration", c.fadeDuration}};
    }
};

// Property pairs a key with a getter and a setter, so a value set this way passes the setter's
// checks and side effects; Field points at a public member directly. The key strings are separate
// from the C++ names, so a member can be renamed without changing its key. For RectTransform the
// order is free because ChangeLayout holds the anchored position while anchors, pivot or size
// delta change: an anchored x of 10 is still 10 after the anchors are set.
void RegisterUiComponents() {
    // Rect values keep the anchored position whatever order they come in; it goes last anyway, as it
    // reads most naturally against the final anchors.
    REGISTER_COMPONENT(RectTransform,
                       Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin),
                       Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax),
                       Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot),
                       Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta),
                       Property("anchoredPosition", &RectTransform::anchoredPosition,
                                &RectTransform::SetAnchoredPosition));
    // Canvas and CanvasScaler both have a "scaleFactor" key; each is bound to its own component's
    // getter and setter.
    REGISTER_COMPONENT(Canvas,
                       Property("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode),
                       Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder),
                       Property("sortingLayer", &Canvas::sortingLayer, &Canvas::SetSortingLayer),
                       Property("overrideSorting", &Canvas::overrideSorting, &Canvas::SetOverrideSorting),
                       Property("planeDistance", &Canvas::planeDistance, &Canvas::SetPlaneDistance),
                       Property("worldCamera", &Canvas::worldCamera, &Canvas::SetWorldCamera),
                       Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor));
    REGISTER_COMPONENT(CanvasScaler,
                       Property("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::SetUiScaleMode),
                       Property("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::SetScaleFactor),
                       Property("referenceResolution", &CanvasScaler::referenceResolution,
                                &CanvasScaler::SetReferenceResolution),
                       Property("screenMatchMode", &CanvasScaler::screenMatchMode, &CanvasScaler::SetScreenMatchMode),
                       Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
                                &CanvasScaler::SetMatchWidthOrHeight));
    REGISTER_COMPONENT(CanvasGroup,
                       Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha),
                       Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable),
                       Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts),
                       Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups,
                                &CanvasGroup::SetIgnoreParentGroups));
    // Has no properties: its clip rectangle is worked out from the object's RectTransform, so
    // there is nothing of its own to set.
    REGISTER_COMPONENT(RectMask2D);
    // "shadow" takes null or a shadow object, by the rules of the optional PanelShadow reader
    // above.
    REGISTER_COMPONENT(Image,
                       Property("color", &Image::color, &Image::SetColor),
                       Property("raycastTarget", &Image::raycastTarget, &Image::SetRaycastTarget),
                       Property("sprite", &Image::sprite, &Image::SetSprite),
                       Property("spriteSize", &Image::spriteSize, &Image::SetSpriteSize),
                       Property("spriteBorder", &Image::spriteBorder, &Image::SetSpriteBorder),
                       Property("type", &Image::type, &Image::SetType),
                       Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod),
                       Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount),
                       Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin),
                       Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise),
                       Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect),
                       Property("cornerRadius", &Image::cornerRadius, &Image::SetCornerRadius),
                       Property("shadow", &Image::shadow, &Image::SetShadow));
    // "color" and "raycastTarget" are listed here as well as for Image, since neither entry uses
    // Inherit. A property meant for both has to be added to both.
    REGISTER_COMPONENT(Text,
                       Property("text", &Text::text, &Text::SetText),
                       Property("color", &Text::color, &Text::SetColor),
                       Property("raycastTarget", &Text::raycastTarget, &Text::SetRaycastTarget),
                       Property("fontSize", &Text::fontSize, &Text::SetFontSize),
                       Property("alignment", &Text::alignment, &Text::SetAlignment),
                       Property("wrap", &Text::wrap, &Text::SetWrap),
                       Property("richText", &Text::richText, &Text::SetRichText),
                       Property("bold", &Text::bold, &Text::SetBold),
                       Property("italic", &Text::italic, &Text::SetItalic),
                       Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing),
                       Property("language", &Text::language, &Text::SetLanguage),
                       Property("bestFit", &Text::bestFit, &Text::SetBestFit),
                       Property("minFontSize", &Text::minFontSize, &Text::SetMinFontSize),
                       Property("breakOnlyAtSpaces", &Text::breakOnlyAtSpaces, &Text::SetBreakOnlyAtSpaces));
    // Button, Slider and Toggle pull in this list through Inherit<Selectable>(), so a property
    // added here reaches all three and must not be repeated in their own entries. "colors" is a
    // ColorBlock, so it may be given in part.
    REGISTER_COMPONENT(Selectable,
                       Property("interactable", &Selectable::interactable, &Selectable::SetInteractable),
                       Property("transition", &Selectable::transition, &Selectable::SetTransition),
                       Property("colors", &Selectable::colors, &Selectable::SetColors),
                       Property("targetGraphic", &Selectable::targetGraphic, &Selectable::SetTargetGraphic),
                       Property("pressScale", &Selectable::pressScale, &Selectable::SetPressScale));
    // Adds no keys of its own to those of Selectable.
    REGISTER_COMPONENT(Button, Inherit<Selectable>());
    // Range before value, so the value is clamped against the template's range, not the default one.
    REGISTER_COMPONENT(Slider, Inherit<Selectable>(),
                       Property("fillRect", &Slider::fillRect, &Slider::SetFillRect),
                       Property("handleRect", &Slider::handleRect, &Slider::SetHandleRect),
                       Property("direction", &Slider::direction, &Slider::SetDirection),
                       Property("minValue", &Slider::minValue, &Slider::SetMinValue),
                       Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue),
                       Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers),
                       Property("value", &Slider::value, &Slider::SetValue));
    // The graphic is listed before the state, so that in listed order SetIsOn runs with the
    // toggle's graphic already assigned.
    REGISTER_COMPONENT(Toggle, Inherit<Selectable>(),
                       Property("graphic", &Toggle::graphic, &Toggle::SetGraphic),
                       Property("isOn", &Toggle::isOn, &Toggle::SetIsOn));
    // Apart from "color", these are plain members bound with Field, so no setter runs when one is
    // written: nothing is clamped or refreshed at that moment. A value that comes to need a check
    // or a side effect has to get a setter and move to Property; its key can stay the same.
    REGISTER_COMPONENT(UIParticleSystem,
                       Property("color", &UIParticleSystem::color, &UIParticleSystem::SetColor),
                       Field("duration", &UIParticleSystem::duration),
                       Field("looping", &UIParticleSystem::looping),
                       Field("playOnEnable", &UIParticleSystem::playOnEnable),
                       Field("useUnscaledTime", &UIParticleSystem::useUnscaledTime),
                       Field("worldSpace", &UIParticleSystem::worldSpace),
                       Field("startLifetimeMin", &UIParticleSystem::startLifetimeMin),
                       Field("startLifetimeMax", &UIParticleSystem::startLifetimeMax),
                       Field("startSpeedMin", &UIParticleSystem::startSpeedMin),
                       Field("startSpeedMax", &UIParticleSystem::startSpeedMax),
                       Field("startSizeMin", &UIParticleSystem::startSizeMin),
                       Field("startSizeMax", &UIParticleSystem::startSizeMax),
                       Field("startRotationMax", &UIParticleSystem::startRotationMax),
                       Field("startColors", &UIParticleSystem::startColors),
                       Field("gravity", &UIParticleSystem::gravity),
                       Field("drag", &UIParticleSystem::drag),
                       Field("shapeRadius", &UIParticleSystem::shapeRadius),
                       Field("arcStart", &UIParticleSystem::arcStart),
                       Field("arcEnd", &UIParticleSystem::arcEnd),
                       Field("burstCount", &UIParticleSystem::burstCount),
                       Field("rateOverTime", &UIParticleSystem::rateOverTime),
                       Field("rateOverDistance", &UIParticleSystem::rateOverDistance),
                       Field("fadeInTime", &UIParticleSystem::fadeInTime),
                       Field("fadeOut", &UIParticleSystem::fadeOut),
                       Field("shrink", &UIParticleSystem::shrink),
                       Field("growTo", &UIParticleSystem::growTo),
                       Field("sprite", &UIParticleSystem::sprite),
                       Field("spinMax", &UIParticleSystem::spinMax));
}

}  // namespace engine
