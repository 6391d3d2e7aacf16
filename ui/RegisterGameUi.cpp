/*
 * Tells the component registry how the game's UI components are put together from data: for a
 * type, its registered base and the string keys tied to its members. A Field key points straight
 * at a member, while a Property key goes through a getter and a setter. One public function does
 * the whole job, with the engine's widgets first and the slider pieces in a helper. Where both a
 * base and a class inheriting from it are registered here, the base comes first. The key strings
 * are separate from the C++ names, so renaming a member leaves the key as it was unless the string
 * is changed too.
 */
#include "ui/RegisterGameUi.h"

#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RegisterUiWidgets.h"
#include "ui/AnimatedNumber.h"
#include "ui/AnimatedText.h"
#include "ui/AnimationAutoDestroy.h"
#include "ui/AnimationBounce.h"
#include "ui/ChestEntry.h"
#include "ui/CoinCounterEntry.h"
#include "ui/CounterChestEntry.h"
#include "ui/FlyReward.h"
#include "ui/GreatText.h"
#include "ui/LifeCounterEntry.h"
#include "ui/ProfileAssetCount.h"
#include "ui/ProfileAssetCounters.h"
#include "ui/ProfileLivesCount.h"
#include "ui/AutoFitScreen.h"
#include "ui/ButtonsBubble.h"
#include "ui/CameraAutoFit.h"
#include "ui/DynamicButton.h"
#include "ui/FlyItem.h"
#include "ui/GameObjPool.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/GuidePage.h"
#include "ui/ElementInfoPage.h"
#include "ui/SpinAnimation.h"
#include "ui/UIBackKey.h"
#include "ui/UICanvasAutoFit.h"
#include "ui/UICanvasScale.h"
#include "ui/UIDialog.h"
#include "ui/UIDialogTitleBar.h"
#include "ui/UIFullScreen.h"
#include "ui/UIItemCount.h"
#include "ui/UIPage.h"
#include "ui/UISafeArea.h"
#include "ui/UIScaler.h"
#include "ui/UIOnOff.h"
#include "ui/UIPageSlider.h"
#include "ui/UIRecycleList.h"
#include "ui/UITabControl.h"

using namespace engine;
using namespace engine::registration;

namespace {

// The hub's pieces: the page slider, its tab bar and the recycling list.
void RegisterSliderComponents() {
    using engine::ScrollRect;
    // The keys differ from the C++ names: "m_Content" is read with content() and written with
    // SetContent(). The pointers name ScrollRect members and work on the slider because it derives
    // from that class. No member declared by the slider itself gets a key here, so a setting of
    // its own would need a new entry after these.
    REGISTER_COMPONENT(UIPageSlider, Inherit<ScrollRect>(),
                       Property("m_Content", &ScrollRect::content, &ScrollRect::SetContent),
                       Property("m_Horizontal", &ScrollRect::horizontal, &ScrollRect::SetHorizontal),
                       Property("m_Vertical", &ScrollRect::vertical, &ScrollRect::SetVertical),
                       Property("m_MovementType", &ScrollRect::movementType, &ScrollRect::SetMovementType),
                       Property("m_Elasticity", &ScrollRect::elasticity, &ScrollRect::SetElasticity),
                       Property("m_Inertia", &ScrollRect::inertia, &ScrollRect::SetInertia),
                       Property("m_DecelerationRate", &ScrollRect::decelerationRate, &ScrollRect::SetDecelerationRate),
                       Property("m_ScrollSensitivity", &ScrollRect::scrollSensitivity, &ScrollRect::SetScrollSensitivity),
                       Property("m_Viewport", &ScrollRect::viewport, &ScrollRect::SetViewport),
                       Property("m_HorizontalScrollbar", &ScrollRect::horizontalScrollbar, &ScrollRect::SetHorizontalScrollbar),
                       Property("m_VerticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::SetVerticalScrollbar),
                       Property("m_HorizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility,
                                &ScrollRect::SetHorizontalScrollbarVisibility),
                       Property("m_VerticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility,
                                &ScrollRect::SetVerticalScrollbarVisibility),
                       Property("m_HorizontalScrollbarSpacing", &ScrollRect::horizontalScrollbarSpacing,
                                &ScrollRect::SetHorizontalScrollbarSpacing),
                       Property("m_VerticalScrollbarSpacing", &ScrollRect::verticalScrollbarSpacing,
                                &ScrollRect::SetVerticalScrollbarSpacing));
    // Five of the effects are built alike, from a target with an off and an on value: colour,
    // sprite, position, size and scale. A further effect of that kind therefore takes three keys.
    // m_onObject stands apart, with no pair of values, and m_state is the one state beside them
    // all.
    REGISTER_COMPONENT(UIOnOff,
                       Field("m_state", &UIOnOff::m_state),
                       Field("m_onObject", &UIOnOff::m_onObject),
                       Field("m_colorImage", &UIOnOff::m_colorImage),
                       Field("m_offColor", &UIOnOff::m_offColor),
                       Field("m_onColor", &UIOnOff::m_onColor),
                       Field("m_spriteImage", &UIOnOff::m_spriteImage),
                       Field("m_offSprite", &UIOnOff::m_offSprite),
                       Field("m_onSprite", &UIOnOff::m_onSprite),
                       Field("m_moveTarget", &UIOnOff::m_moveTarget),
                       Field("m_offPosition", &UIOnOff::m_offPosition),
                       Field("m_onPosition", &UIOnOff::m_onPosition),
                       Field("m_sizeTarget", &UIOnOff::m_sizeTarget),
                       Field("m_offSize", &UIOnOff::m_offSize),
                       Field("m_onSize", &UIOnOff::m_onSize),
                       Field("m_scaleTarget", &UIOnOff::m_scaleTarget),
                       Field("m_offScale", &UIOnOff::m_offScale),
                       Field("m_onScale", &UIOnOff::m_onScale));
    // The link between a tab and its bar has keys on both sides: m_tabbar and m_index here,
    // m_items on the bar. Registration does not derive one from the other, so check both when a
    // template gains a tab or changes their order.
    REGISTER_COMPONENT(UITabControlItem, Field("m_tabbar", &UITabControlItem::m_tabbar),
                       Field("m_index", &UITabControlItem::m_index));
    REGISTER_COMPONENT(UITabControl, Field("m_items", &UITabControl::m_items), Field("m_temp", &UITabControl::m_temp));
    // Unlike UIPageSlider, the list is not registered as a kind of ScrollRect but has an m_scroll
    // key. Settings such as elasticity or inertia therefore have no key here.
    REGISTER_COMPONENT(UIRecycleList,
                       Field("m_scroll", &UIRecycleList::m_scroll),
                       Field("m_rowTemplate", &UIRecycleList::m_rowTemplate),
                       Field("m_rowHeight", &UIRecycleList::m_rowHeight),
                       Field("m_spacing", &UIRecycleList::m_spacing),
                       Field("m_margin", &UIRecycleList::m_margin));
}

}  // namespace

// A new component belongs after the base it names in Inherit. The page family shows the order:
// UIPage, then UIDialog, then MessageBox, then ButtonsBubble. Leaving a class's own field out of
// its list means that a template has no key to set it, which suits run-time state such as the
// m_listening flag of the counters.
void RegisterGameUiComponents() {
    // ScrollRect, the base named by UIPageSlider, has no entry of its own below, so the engine's
    // widgets are registered before the game's.
    engine::RegisterUiWidgetComponents();
    // The root of the page family. UIDialog, MessageTips, GuidePage and ElementInfoPage name it
    // directly, MessageBox and ButtonsBubble reach it through UIDialog. Changing a key here
    // therefore touches the templates of all these types, not just those of plain pages.
    REGISTER_COMPONENT(UIPage,
                       Field("m_title", &UIPage::m_title),
                       Field("m_text", &UIPage::m_text),
                       Field("m_autoDestroy", &UIPage::m_autoDestroy),
                       Field("m_destroyParent", &UIPage::m_destroyParent),
                       Field("m_sortingOrder", &UIPage::m_sortingOrder),
                       Field("m_attached", &UIPage::m_attached),
                       Field("m_isScenePage", &UIPage::m_isScenePage));
    // The title bar inherits nothing, so its m_title is a different key from the m_title of
    // UIPage, and a dialog's template can set both independently.
    REGISTER_COMPONENT(UIDialogTitleBar,
                       Field("m_title", &UIDialogTitleBar::m_title),
                       Field("m_btnX", &UIDialogTitleBar::m_btnX));
    // These four keys come on top of the seven of UIPage. MessageBox and ButtonsBubble receive
    // them too, so a key added here must not share a name with one of theirs.
    REGISTER_COMPONENT(UIDialog, Inherit<UIPage>(),
                       Field("m_mask", &UIDialog::m_mask),
                       Field("m_dialog", &UIDialog::m_dialog),
                       Field("m_titlebar", &UIDialog::m_titlebar),
                       Field("m_canvasGroup", &UIDialog::m_canvasGroup));
    // "mText" differs from the inherited "m_text" by one underscore, and a message box has both.
    // Bringing the names into line would make two keys of one component collide. "Buttons"
    // likewise has no prefix and has to stay spelled as the data has it.
    REGISTER_COMPONENT(MessageBox, Inherit<UIDialog>(),
                       Field("m_img", &MessageBox::m_img),
                       Field("Buttons", &MessageBox::Buttons),
                       Field("mText", &MessageBox::mText));
    // No keys of its own, yet the entry is needed for the type to be known to the registry. What a
    // template can set comes down the chain from MessageBox, UIDialog and UIPage.
    REGISTER_COMPONENT(ButtonsBubble, Inherit<MessageBox>());
    // Has its own m_mask because it inherits from UIPage directly; the mask of UIDialog is on
    // another branch. A change to one does not reach the other.
    REGISTER_COMPONENT(MessageTips, Inherit<UIPage>(), Field("m_mask", &MessageTips::m_mask));
    // m_textObj and m_bubbleText stand beside the inherited m_text, so a template of this page has
    // three similar keys that lead to three different members.
    REGISTER_COMPONENT(GuidePage, Inherit<UIPage>(),
                       Field("m_maskImg", &GuidePage::m_maskImg),
                       Field("m_handObj", &GuidePage::m_handObj),
                       Field("m_textObj", &GuidePage::m_textObj),
                       Field("m_bubbleText", &GuidePage::m_bubbleText),
                       Field("m_bubblePointer", &GuidePage::m_bubblePointer),
                       Field("m_arrowObj", &GuidePage::m_arrowObj),
                       Field("m_contentParent", &GuidePage::m_contentParent));
    // The name has its own key, m_nameTxt, apart from the m_title and m_text that come with
    // UIPage.
    REGISTER_COMPONENT(ElementInfoPage, Inherit<UIPage>(),
                       Field("m_textFrameRt", &ElementInfoPage::m_textFrameRt),
                       Field("m_iconImg", &ElementInfoPage::m_iconImg),
                       Field("m_nameTxt", &ElementInfoPage::m_nameTxt));
    // ProfileAssetCount refers to one of these through its m_number. The label is the one key
    // here; the length of that counter's count, 1 s, is a constant of ProfileAssetCount and cannot
    // be changed from a template.
    REGISTER_COMPONENT(AnimatedNumber, Field("m_text", &AnimatedNumber::m_text));
    REGISTER_COMPONENT(UIItemCount,
                       Field("m_icon", &UIItemCount::m_icon),
                       Field("m_countText", &UIItemCount::m_countText),
                       Field("m_doubleObj", &UIItemCount::m_doubleObj),
                       Field("m_number", &UIItemCount::m_number),
                       Field("m_fitter", &UIItemCount::m_fitter));
    // Just the root has a key. There is none for a prefab or a starting size, so a template cannot
    // fill the pool through this entry.
    REGISTER_COMPONENT(GameObjPool, Field("m_hiddenRoot", &GameObjPool::m_hiddenRoot));
    // Registered by type alone: a template can add it to an object but has nothing to set on it.
    // The same goes for UIFullScreen and AnimationAutoDestroy below.
    REGISTER_COMPONENT(UIBackKey);
    // Must stay after RegisterUiWidgetComponents if the base of UIPageSlider is to be registered
    // before the slider, as is done for the other families.
    RegisterSliderComponents();
    REGISTER_COMPONENT(UIFullScreen);
    // The key repeats the member's spelling letter for letter. Changing the string alone would cut
    // off templates that use it, even though the code would still compile.
    REGISTER_COMPONENT(UISafeArea, Field("expandPortriatBottom", &UISafeArea::expandPortriatBottom));
    REGISTER_COMPONENT(UIScaler,
                       Field("m_SafeArea", &UIScaler::m_SafeArea),
                       Field("m_Scale", &UIScaler::m_Scale),
                       Field("m_DesignedResolution", &UIScaler::m_DesignedResolution));
    // The design resolution is not shared: UIScaler, this component and AutoFitScreen have an
    // m_DesignedResolution each. Nothing here keeps them in step, so a change to one template
    // value leaves the others as they were.
    REGISTER_COMPONENT(UICanvasAutoFit,
                       Field("m_DesignedResolution", &UICanvasAutoFit::m_DesignedResolution),
                       Field("portraitOkay", &UICanvasAutoFit::portraitOkay),
                       Field("landscapeOkay", &UICanvasAutoFit::landscapeOkay));
    // Width and height are two separate keys here, not one resolution value as in the components
    // around it, so a value cannot be copied across as it is.
    REGISTER_COMPONENT(UICanvasScale,
                       Field("defaultWidth", &UICanvasScale::defaultWidth),
                       Field("defaultHeight", &UICanvasScale::defaultHeight));
    REGISTER_COMPONENT(AutoFitScreen, Field("m_DesignedResolution", &AutoFitScreen::m_DesignedResolution));
    // The base size and base position are keys of this component, separate from the camera's own
    // values. When a template's camera is set up anew, these need a look as well.
    REGISTER_COMPONENT(CameraAutoFit,
                       Field("m_DefaultScreenSize", &CameraAutoFit::m_DefaultScreenSize),
                       Field("m_BaseOrthographicSize", &CameraAutoFit::m_BaseOrthographicSize),
                       Field("m_BaseLocalPosition", &CameraAutoFit::m_BaseLocalPosition));
    // Reward flights and effects, with the world-space pictures and particles their templates use.
    REGISTER_COMPONENT(SpriteRenderer,
                       Property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite),
                       Property("size", &SpriteRenderer::size, &SpriteRenderer::SetSize),
                       Property("color", &SpriteRenderer::color, &SpriteRenderer::SetColor),
                       Property("sortingLayer", &SpriteRenderer::sortingLayer, &SpriteRenderer::SetSortingLayer),
                       Property("sortingOrder", &SpriteRenderer::sortingOrder, &SpriteRenderer::SetSortingOrder),
                       Field("flipX", &SpriteRenderer::flipX),
                       Field("flipY", &SpriteRenderer::flipY));
    // Sorting goes through setters, while the rest is written straight into the members, so no
    // code of the class runs when such a value is set. That includes sprite, which is a Property
    // on SpriteRenderer. Lifetime, speed and size are given as a minimum and a maximum, and
    // nothing here checks that the first is not above the second; spinMax has no such partner.
    REGISTER_COMPONENT(ParticleSystem,
                       Property("sortingLayer", &ParticleSystem::sortingLayer, &ParticleSystem::SetSortingLayer),
                       Property("sortingOrder", &ParticleSystem::sortingOrder, &ParticleSystem::SetSortingOrder),
                       Field("duration", &ParticleSystem::duration),
                       Field("looping", &ParticleSystem::looping),
                       Field("playOnAwake", &ParticleSystem::playOnAwake),
                       Field("useUnscaledTime", &ParticleSystem::useUnscaledTime),
                       Field("startLifetimeMin", &ParticleSystem::startLifetimeMin),
                       Field("startLifetimeMax", &ParticleSystem::startLifetimeMax),
                       Field("startSpeedMin", &ParticleSystem::startSpeedMin),
                       Field("startSpeedMax", &ParticleSystem::startSpeedMax),
                       Field("startSizeMin", &ParticleSystem::startSizeMin),
                       Field("startSizeMax", &ParticleSystem::startSizeMax),
                       Field("startColors", &ParticleSystem::startColors),
                       Field("gravity", &ParticleSystem::gravity),
                       Field("shapeRadius", &ParticleSystem::shapeRadius),
                       Field("burstCount", &ParticleSystem::burstCount),
                       Field("rateOverTime", &ParticleSystem::rateOverTime),
                       Field("fadeOut", &ParticleSystem::fadeOut),
                       Field("shrink", &ParticleSystem::shrink),
                       Field("sprite", &ParticleSystem::sprite),
                       Field("spinMax", &ParticleSystem::spinMax));
    // These keys cover the parts of the flying item, not its flight: there is none for a start, an
    // end or a duration. FlyReward below is the one with m_from and m_to.
    REGISTER_COMPONENT(FlyItem,
                       Field("m_trailParent", &FlyItem::m_trailParent),
                       Field("m_body", &FlyItem::m_body),
                       Field("m_icon", &FlyItem::m_icon),
                       Field("m_shadow", &FlyItem::m_shadow));
    // m_target is a key of its own, so the object to be scaled is named in the template rather
    // than fixed by this entry.
    REGISTER_COMPONENT(DynamicButton,
                       Field("m_target", &DynamicButton::m_target),
                       Field("m_pressedScale", &DynamicButton::m_pressedScale));
    // End points, jumps and duration all have keys, so the motion can be retuned in a template
    // without touching code.
    REGISTER_COMPONENT(AnimationBounce,
                       Field("m_from", &AnimationBounce::m_from),
                       Field("m_to", &AnimationBounce::m_to),
                       Field("m_jumpPower", &AnimationBounce::m_jumpPower),
                       Field("m_jumpCount", &AnimationBounce::m_jumpCount),
                       Field("m_duration", &AnimationBounce::m_duration));
    REGISTER_COMPONENT(SpinAnimation,
                       Field("m_clip", &SpinAnimation::m_clip),
                       Field("m_body", &SpinAnimation::m_body),
                       Field("m_shine", &SpinAnimation::m_shine),
                       Field("m_period", &SpinAnimation::m_period),
                       Field("m_minWidth", &SpinAnimation::m_minWidth),
                       Field("m_playOnEnable", &SpinAnimation::m_playOnEnable));
    // Both times are counted per letter by their keys, so a longer word can take longer with the
    // same values. There is no key for a label, unlike m_text of AnimatedText below.
    REGISTER_COMPONENT(GreatText,
                       Field("m_letterDelay", &GreatText::m_letterDelay),
                       Field("m_letterDuration", &GreatText::m_letterDuration));
    REGISTER_COMPONENT(AnimatedText, Field("m_text", &AnimatedText::m_text), Field("m_delay", &AnimatedText::m_delay));
    // Both ends of the flight have keys here, next to the template and the sound, so a reward
    // placed in a template can carry its own route.
    REGISTER_COMPONENT(FlyReward,
                       Field("m_template", &FlyReward::m_template),
                       Field("m_sound", &FlyReward::m_sound),
                       Field("m_from", &FlyReward::m_from),
                       Field("m_to", &FlyReward::m_to));
    REGISTER_COMPONENT(AnimationAutoDestroy);

    // The counters and the receivers of reward flights.
    REGISTER_COMPONENT(ProfileAssetCount,
                       Field("m_icon", &ProfileAssetCount::m_icon),
                       Field("m_number", &ProfileAssetCount::m_number),
                       Field("m_plusIcon", &ProfileAssetCount::m_plusIcon),
                       Field("m_type", &ProfileAssetCount::m_type),
                       Field("m_shopEntry", &ProfileAssetCount::m_shopEntry));
    // m_main should be true on one bar of a scene: OnEnable clears the flag as it registers the
    // bar, and a second flagged bar coming up later would replace the first. m_group may stay
    // empty, because Group() then finds or adds a canvas group on the object.
    REGISTER_COMPONENT(ProfileAssetCounters,
                       Field("m_group", &ProfileAssetCounters::m_group),
                       Field("m_main", &ProfileAssetCounters::m_main));
    // A template may leave these references empty, since the widget tests each before using it.
    // The two heart sprites, the FULL text and the refill price of 100 are constants of the class
    // without keys, and the button is looked up on the widget's own object in Start.
    REGISTER_COMPONENT(ProfileLivesCount,
                       Field("m_lifeIcon", &ProfileLivesCount::m_lifeIcon),
                       Field("m_lifeText", &ProfileLivesCount::m_lifeText),
                       Field("m_statusText", &ProfileLivesCount::m_statusText));
    // The entry family's own fields, for the entries of the features to inherit.
    REGISTER_COMPONENT(ChestEntry,
                       Field("m_icon", &ChestEntry::m_icon),
                       Field("m_text", &ChestEntry::m_text),
                       Field("m_timeCountDown", &ChestEntry::m_timeCountDown));
    // m_icon, m_text and m_timeCountDown come from ChestEntry and are not repeated. The seven keys
    // from m_itemId to m_deltaName also stand in the lists of CoinCounterEntry and
    // LifeCounterEntry, so a change to one of them has to be made in three places.
    REGISTER_COMPONENT(CounterChestEntry, Inherit<ChestEntry>(),
                       Field("m_itemId", &CounterChestEntry::m_itemId),
                       Field("m_flyMax", &CounterChestEntry::m_flyMax),
                       Field("m_sprite", &CounterChestEntry::m_sprite),
                       Field("m_audio", &CounterChestEntry::m_audio),
                       Field("m_enableFlyReceiver", &CounterChestEntry::m_enableFlyReceiver),
                       Field("m_enableDeltaFly", &CounterChestEntry::m_enableDeltaFly),
                       Field("m_deltaName", &CounterChestEntry::m_deltaName),
                       Field("m_chestId", &CounterChestEntry::m_chestId),
                       Field("m_enableProgress", &CounterChestEntry::m_enableProgress),
                       Field("m_progressImg", &CounterChestEntry::m_progressImg),
                       Field("m_progressSprite", &CounterChestEntry::m_progressSprite),
                       Field("m_progressFullSprite", &CounterChestEntry::m_progressFullSprite),
                       Field("m_tipObj", &CounterChestEntry::m_tipObj),
                       Field("m_chestAnim", &CounterChestEntry::m_chestAnim),
                       Field("m_getMarker", &CounterChestEntry::m_getMarker),
                       Field("m_claimedObj", &CounterChestEntry::m_claimedObj),
                       Field("m_button", &CounterChestEntry::m_button));
    // No Inherit here, so m_icon and m_text are listed in full, and the m_timeCountDown key of
    // ChestEntry is not available to a coin entry. A key added to ChestEntry later would not
    // appear here by itself either.
    REGISTER_COMPONENT(CoinCounterEntry,
                       Field("m_icon", &CoinCounterEntry::m_icon),
                       Field("m_text", &CoinCounterEntry::m_text),
                       Field("m_itemId", &CoinCounterEntry::m_itemId),
                       Field("m_flyMax", &CoinCounterEntry::m_flyMax),
                       Field("m_sprite", &CoinCounterEntry::m_sprite),
                       Field("m_audio", &CoinCounterEntry::m_audio),
                       Field("m_enableFlyReceiver", &CoinCounterEntry::m_enableFlyReceiver),
                       Field("m_enableDeltaFly", &CoinCounterEntry::m_enableDeltaFly),
                       Field("m_deltaName", &CoinCounterEntry::m_deltaName));
    // The same nine keys as CoinCounterEntry, in the same order; keep the two lists in step. The
    // pause that holds the lives widgets during a heart's flight has no key, as it is a static
    // flag of ProfileLivesCount set through SetPause.
    REGISTER_COMPONENT(LifeCounterEntry,
                       Field("m_icon", &LifeCounterEntry::m_icon),
                       Field("m_text", &LifeCounterEntry::m_text),
                       Field("m_itemId", &LifeCounterEntry::m_itemId),
                       Field("m_flyMax", &LifeCounterEntry::m_flyMax),
                       Field("m_sprite", &LifeCounterEntry::m_sprite),
                       Field("m_audio", &LifeCounterEntry::m_audio),
                       Field("m_enableFlyReceiver", &LifeCounterEntry::m_enableFlyReceiver),
                       Field("m_enableDeltaFly", &LifeCounterEntry::m_enableDeltaFly),
                       Field("m_deltaName", &LifeCounterEntry::m_deltaName));
}
