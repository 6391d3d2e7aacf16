/*
 * Makes six of the collect area's component types known to the registry, each with the fields that
 * data may fill in. An entry pairs a text name with a member pointer; the compiler checks the
 * pointer but not the text, so a renamed member needs care on both sides. Values that the
 * components work out while running are left out of the lists. The function only registers types
 * and creates no objects.
 */
#include "puzzle/collect_area/RegisterPuzzleCollectComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "puzzle/collect_area/BubbleDeformer.h"
#include "puzzle/collect_area/CollectSprite.h"
#include "puzzle/collect_area/JamCollectArea.h"
#include "puzzle/collect_area/JamCollectBoxItem.h"
#include "puzzle/collect_area/ParticleBurstScript.h"
#include "puzzle/collect_area/PhotoScript.h"

// Fields are named from outside their classes, so a member has to be public to be listed here.
void RegisterPuzzleCollectComponents() {
    // A box's glow is one of these sprites. JamCollectBoxItem sets its colour whenever the glow is
    // refreshed, so a colour given here for a glow lasts only until then.
    REGISTER_COMPONENT(CollectSprite,
                       Field("m_sprite", &CollectSprite::m_sprite),
                       Field("m_size", &CollectSprite::m_size),
                       Field("m_color", &CollectSprite::m_color),
                       Field("m_sortingLayer", &CollectSprite::m_sortingLayer),
                       Field("m_sortingOrder", &CollectSprite::m_sortingOrder),
                       Field("m_flipX", &CollectSprite::m_flipX));
    // Awake reads the count, lifetimes, look and sorting, and Start reads the speeds, sizes,
    // radius and gravity. Values have to be in place by then, as later changes do not reach the
    // burst. The particle system reference is not listed because Awake fills it.
    REGISTER_COMPONENT(ParticleBurstScript,
                       Field("m_count", &ParticleBurstScript::m_count),
                       Field("m_speedMin", &ParticleBurstScript::m_speedMin),
                       Field("m_speedMax", &ParticleBurstScript::m_speedMax),
                       Field("m_sizeMin", &ParticleBurstScript::m_sizeMin),
                       Field("m_sizeMax", &ParticleBurstScript::m_sizeMax),
                       Field("m_lifetimeMin", &ParticleBurstScript::m_lifetimeMin),
                       Field("m_lifetimeMax", &ParticleBurstScript::m_lifetimeMax),
                       Field("m_gravity", &ParticleBurstScript::m_gravity),
                       Field("m_shapeRadius", &ParticleBurstScript::m_shapeRadius),
                       Field("m_spin", &ParticleBurstScript::m_spin),
                       Field("m_shrink", &ParticleBurstScript::m_shrink),
                       Field("m_sprite", &ParticleBurstScript::m_sprite),
                       Field("m_colors", &ParticleBurstScript::m_colors),
                       Field("m_sortingLayer", &ParticleBurstScript::m_sortingLayer),
                       Field("m_sortingOrder", &ParticleBurstScript::m_sortingOrder));
    // PhotoScript takes the radius found here as its first target when it wakes, so this value is
    // the body's shape until the first load changes it.
    REGISTER_COMPONENT(BubbleDeformer,
                       Field("radius", &BubbleDeformer::radius),
                       Field("m_restRadius", &BubbleDeformer::m_restRadius),
                       Field("m_swellPerUnit", &BubbleDeformer::m_swellPerUnit),
                       Field("m_size", &BubbleDeformer::m_size),
                       Field("m_cornerRadius", &BubbleDeformer::m_cornerRadius),
                       Field("m_outlineWidth", &BubbleDeformer::m_outlineWidth),
                       Field("m_topColor", &BubbleDeformer::m_topColor),
                       Field("m_bottomColor", &BubbleDeformer::m_bottomColor),
                       Field("m_outlineColor", &BubbleDeformer::m_outlineColor),
                       Field("m_sortingLayer", &BubbleDeformer::m_sortingLayer),
                       Field("m_sortingOrder", &BubbleDeformer::m_sortingOrder));
    // Only the scene-set members are listed; the count, main colour, level and target radius are
    // written by PhotoScript's own methods. An empty back or special sprite leaves out that part
    // of a socket, and an empty explosion name skips the effect.
    REGISTER_COMPONENT(PhotoScript,
                       Field("m_root", &PhotoScript::m_root),
                       Field("m_cell", &PhotoScript::m_cell),
                       Field("m_specialObj", &PhotoScript::m_specialObj),
                       Field("m_bubble", &PhotoScript::m_bubble),
                       Field("m_socketSprite", &PhotoScript::m_socketSprite),
                       Field("m_socketBackSprite", &PhotoScript::m_socketBackSprite),
                       Field("m_specialSprite", &PhotoScript::m_specialSprite),
                       Field("m_socketSize", &PhotoScript::m_socketSize),
                       Field("m_socketSortingLayer", &PhotoScript::m_socketSortingLayer),
                       Field("m_socketSortingOrder", &PhotoScript::m_socketSortingOrder),
                       Field("m_explosion", &PhotoScript::m_explosion),
                       Field("m_explosionScale", &PhotoScript::m_explosionScale),
                       Field("m_explosionLife", &PhotoScript::m_explosionLife));
    // Each of these references may stay unset, since the box checks it before use. Type, fill and
    // occupancy are not listed because they arrive through Init and SetDanger.
    REGISTER_COMPONENT(JamCollectBoxItem,
                       Field("m_boxObj", &JamCollectBoxItem::m_boxObj),
                       Field("m_glow", &JamCollectBoxItem::m_glow),
                       Field("m_lockObj", &JamCollectBoxItem::m_lockObj));
    // CollectAreaBoosters looks for this type on its own object, so the two have to sit together
    // for booster calls to arrive.
    REGISTER_COMPONENT(JamCollectArea,
                       Field("m_currentTpParent", &JamCollectArea::m_currentTpParent),
                       Field("m_nextTpParent", &JamCollectArea::m_nextTpParent),
                       Field("m_departParent", &JamCollectArea::m_departParent),
                       Field("m_boxItemList", &JamCollectArea::m_boxItemList),
                       Field("m_collectBox", &JamCollectArea::m_collectBox));
}
