/*
 * Binds the template keys of the layout, scrolling, animation and text-entry components to the
 * code behind them. Most keys become a Property, a getter and setter pair, so a loaded value
 * passes through the setter that game code would call; AnimationPlayer's keys are Fields, tied
 * straight to its data members. No state is kept here between calls. Two orders matter: the basic
 * types come ahead of the types that inherit from them, and InputField's text comes after the keys
 * that filter it.
 */
#include "engine/ui/RegisterUiWidgets.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputFieldCaret.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RegisterUiComponents.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

namespace {

// Registers T under the given name with the keys that both line layouts share. The member pointers
// belong to the base classes, so T has to derive from HorizontalOrVerticalLayoutGroup; a key added
// here reaches both layouts at once.
template <class T>
void AddLineGroup(const char* name) {
    using namespace registration;
    using G = HorizontalOrVerticalLayoutGroup;
    // Padding and alignment come from LayoutGroup, the other six keys from the line group base.
    // The quoted keys are what templates spell out, so renaming one breaks the templates that use
    // it, even though the C++ still compiles.
    ComponentRegistry::Add<T>(name,
                              Property("padding", &LayoutGroup::padding, &LayoutGroup::SetPadding),
                              Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment),
                              Property("spacing", &G::spacing, &G::SetSpacing),
                              Property("childControlWidth", &G::childControlWidth, &G::SetChildControlWidth),
                              Property("childControlHeight", &G::childControlHeight, &G::SetChildControlHeight),
                              Property("childForceExpandWidth", &G::childForceExpandWidth, &G::SetChildForceExpandWidth),
                              Property("childForceExpandHeight", &G::childForceExpandHeight,
                                       &G::SetChildForceExpandHeight),
                              Property("reverseArrangement", &G::reverseArrangement, &G::SetReverseArrangement));
}

}  // namespace

// Runs straight through with no branch of its own, so each call makes the same registrations in
// the same order.
void RegisterUiWidgetComponents() {
    // This stays on top: Scrollbar and InputField below inherit from Selectable, which this
    // function does not register itself.
    RegisterUiComponents();
    // Width and height are separate keys for the minimum, preferred and flexible sizes, so each
    // axis can be given on its own.
    REGISTER_COMPONENT(LayoutElement,
                       Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout),
                       Property("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth),
                       Property("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight),
                       Property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth),
                       Property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight),
                       Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth),
                       Property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight));
    // Both line layouts take identical keys, so a template can turn a column into a row by
    // changing only the component name.
    AddLineGroup<VerticalLayoutGroup>("VerticalLayoutGroup");
    AddLineGroup<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    // The grid is registered by itself because it has cell, corner and constraint keys in place of
    // the child control and expand ones. Its "spacing" is bound to GridLayoutGroup's own member,
    // not to the one the line layouts use, so the two keys need not take the same kind of value.
    REGISTER_COMPONENT(GridLayoutGroup,
                       Property("padding", &LayoutGroup::padding, &LayoutGroup::SetPadding),
                       Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment),
                       Property("cellSize", &GridLayoutGroup::cellSize, &GridLayoutGroup::SetCellSize),
                       Property("spacing", &GridLayoutGroup::spacing, &GridLayoutGroup::SetSpacing),
                       Property("startCorner", &GridLayoutGroup::startCorner, &GridLayoutGroup::SetStartCorner),
                       Property("startAxis", &GridLayoutGroup::startAxis, &GridLayoutGroup::SetStartAxis),
                       Property("constraint", &GridLayoutGroup::constraint, &GridLayoutGroup::SetConstraint),
                       Property("constraintCount", &GridLayoutGroup::constraintCount,
                                &GridLayoutGroup::SetConstraintCount));
    REGISTER_COMPONENT(ContentSizeFitter,
                       Property("horizontalFit", &ContentSizeFitter::horizontalFit, &ContentSizeFitter::SetHorizontalFit),
                       Property("verticalFit", &ContentSizeFitter::verticalFit, &ContentSizeFitter::SetVerticalFit));
    // The mode is listed ahead of the ratio, so with keys applied in list order the ratio arrives
    // when the mode is already known.
    REGISTER_COMPONENT(AspectRatioFitter,
                       Property("aspectMode", &AspectRatioFitter::aspectMode, &AspectRatioFitter::SetAspectMode),
                       Property("aspectRatio", &AspectRatioFitter::aspectRatio, &AspectRatioFitter::SetAspectRatio));
    // A Field writes the member directly and no setter runs, so AnimationPlayer is not told of the
    // new value and has to read it when it needs it. The m_ prefix is part of the key that
    // templates write.
    REGISTER_COMPONENT(AnimationPlayer,
                       Field("m_clips", &AnimationPlayer::m_clips),
                       Field("m_playOnEnable", &AnimationPlayer::m_playOnEnable),
                       Field("m_unscaledTime", &AnimationPlayer::m_unscaledTime));
    // The value is loaded through SetValueWithoutNotify, so creating a bar from a template does
    // not raise its change event and cannot move a view that listens to it. A bar attached to a
    // ScrollRect has its value and size overwritten by that view.
    REGISTER_COMPONENT(Scrollbar, Inherit<Selectable>(),
                       Property("handleRect", &Scrollbar::handleRect, &Scrollbar::SetHandleRect),
                       Property("direction", &Scrollbar::direction, &Scrollbar::SetDirection),
                       Property("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify),
                       Property("size", &Scrollbar::size, &Scrollbar::SetSize));
    // Some setters do more than store: a negative elasticity becomes 0, a deceleration rate of 1.5
    // becomes 1, and the two scrollbar setters also move the view's listeners to the new bar. As
    // integers, movementType 1 is Elastic and a visibility of 2 is AutoHideAndExpandViewport.
    // Velocity and scroll position have no key, since they are run-time state.
    REGISTER_COMPONENT(ScrollRect,
                       Property("content", &ScrollRect::content, &ScrollRect::SetContent),
                       Property("viewport", &ScrollRect::viewport, &ScrollRect::SetViewport),
                       Property("horizontal", &ScrollRect::horizontal, &ScrollRect::SetHorizontal),
                       Property("vertical", &ScrollRect::vertical, &ScrollRect::SetVertical),
                       Property("movementType", &ScrollRect::movementType, &ScrollRect::SetMovementType),
                       Property("elasticity", &ScrollRect::elasticity, &ScrollRect::SetElasticity),
                       Property("inertia", &ScrollRect::inertia, &ScrollRect::SetInertia),
                       Property("decelerationRate", &ScrollRect::decelerationRate, &ScrollRect::SetDecelerationRate),
                       Property("scrollSensitivity", &ScrollRect::scrollSensitivity, &ScrollRect::SetScrollSensitivity),
                       Property("horizontalScrollbar", &ScrollRect::horizontalScrollbar, &ScrollRect::SetHorizontalScrollbar),
                       Property("verticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::SetVerticalScrollbar),
                       Property("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility,
                                &ScrollRect::SetHorizontalScrollbarVisibility),
                       Property("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility,
                                &ScrollRect::SetVerticalScrollbarVisibility),
                       Property("horizontalScrollbarSpacing", &ScrollRect::horizontalScrollbarSpacing,
                                &ScrollRect::SetHorizontalScrollbarSpacing),
                       Property("verticalScrollbarSpacing", &ScrollRect::verticalScrollbarSpacing,
                                &ScrollRect::SetVerticalScrollbarSpacing));
    // Only the colour is a key of the caret itself; blink rate and width are set on InputField
    // below.
    REGISTER_COMPONENT(InputFieldCaret, Property("color", &InputFieldCaret::color, &InputFieldCaret::SetColor));
    // The limits and types before the text, so a template's text is filtered by them.
    REGISTER_COMPONENT(InputField, Inherit<Selectable>(),
                       Property("textComponent", &InputField::textComponent, &InputField::SetTextComponent),
                       Property("placeholder", &InputField::placeholder, &InputField::SetPlaceholder),
                       Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit),
                       Property("contentType", &InputField::contentType, &InputField::SetContentType),
                       Property("lineType", &InputField::lineType, &InputField::SetLineType),
                       Property("readOnly", &InputField::readOnly, &InputField::SetReadOnly),
                       Property("caretColor", &InputField::caretColor, &InputField::SetCaretColor),
                       Property("selectionColor", &InputField::selectionColor, &InputField::SetSelectionColor),
                       Property("caretBlinkRate", &InputField::caretBlinkRate, &InputField::SetCaretBlinkRate),
                       Property("caretWidth", &InputField::caretWidth, &InputField::SetCaretWidth),
                       Property("text", &InputField::text, &InputField::SetText));
}

}  // namespace engine
