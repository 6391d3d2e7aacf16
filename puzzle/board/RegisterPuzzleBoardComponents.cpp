/*
 * Tells the component registry which board types exist and which of their members a template may
 * set. Field pairs a text name with a member pointer, so renaming a member breaks the build here,
 * while a changed string compiles and simply stops matching the templates that use the old name.
 */
#include "puzzle/board/RegisterPuzzleBoardComponents.h"

#include "engine/camera/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "puzzle/board/BoardWallpaper.h"
#include "puzzle/board/BoxScript.h"
#include "puzzle/board/CableComponent.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/CableRenderer.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/ColorAnimationScript.h"
#include "puzzle/board/ElementScript.h"
#include "puzzle/board/FireworksScript.h"
#include "puzzle/board/KeyScript.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/LockScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageScript.h"

void RegisterPuzzleBoardComponents() {
    // Discs made by PointControlScript::GetCableDisc do not keep this value: it writes DiscRadius,
    // 0.192, over it right after adding the component.
    REGISTER_COMPONENT(CableNode, Field("radius", &CableNode::radius));
    REGISTER_COMPONENT(CableComponent, Field("m_colliderWidth", &CableComponent::m_colliderWidth));
    REGISTER_COMPONENT(CableRenderer,
                       Field("m_bandWidth", &CableRenderer::m_bandWidth),
                       Field("m_rimWidth", &CableRenderer::m_rimWidth),
                       Field("m_shineWidth", &CableRenderer::m_shineWidth),
                       Field("m_shadowOffset", &CableRenderer::m_shadowOffset),
                       Field("m_shineOffset", &CableRenderer::m_shineOffset),
                       Field("m_shadowAlpha", &CableRenderer::m_shadowAlpha),
                       Field("m_shineAlpha", &CableRenderer::m_shineAlpha),
                       Field("m_dashSpacing", &CableRenderer::m_dashSpacing),
                       Field("m_dashLength", &CableRenderer::m_dashLength));
    // Without a Field the type is known by name, but this entry offers no member to set.
    REGISTER_COMPONENT(ColorAnimationScript);
    // The held rings, the made discs and the released flag are left out because they are built
    // during play. mPointIndex and mType are listed, yet SetDisplay overwrites both. Awake builds
    // the pad, head and shadow from the sizes and sprite names, so a later change to
    // m_colliderSize does not reach a pad already made, whereas LateUpdate reads m_pinSize and
    // m_depthZoom each frame.
    REGISTER_COMPONENT(PointControlScript,
                       Field("mPointIndex", &PointControlScript::mPointIndex),
                       Field("mType", &PointControlScript::mType),
                       Field("m_pinSprite", &PointControlScript::m_pinSprite),
                       Field("m_shadowSprite", &PointControlScript::m_shadowSprite),
                       Field("m_pinSize", &PointControlScript::m_pinSize),
                       Field("m_colliderSize", &PointControlScript::m_colliderSize),
                       Field("m_fireworks", &PointControlScript::m_fireworks),
                       Field("m_fireworksScale", &PointControlScript::m_fireworksScale),
                       Field("m_fireworksLife", &PointControlScript::m_fireworksLife),
                       Field("m_depthZoom", &PointControlScript::m_depthZoom));
    // Pins read two of these: GetTheHighestPut compares mPinPutLevel, and iDifficulty adds up
    // mPinTorsionalLevel.
    REGISTER_COMPONENT(LineControlScript,
                       Field("m_Color", &LineControlScript::m_Color),
                       Field("mPinPutLevel", &LineControlScript::mPinPutLevel),
                       Field("mPinTorsionalLevel", &LineControlScript::mPinTorsionalLevel),
                       Field("mPointPrefab", &LineControlScript::mPointPrefab),
                       Field("fRadius", &LineControlScript::fRadius));
    REGISTER_COMPONENT(CameraHandler,
                       Field("mLeftTop", &CameraHandler::mLeftTop),
                       Field("mRightBottom", &CameraHandler::mRightBottom),
                       Field("m_resetPosition", &CameraHandler::m_resetPosition));
    REGISTER_COMPONENT(StageScript,
                       Field("mJamCollectArea", &StageScript::mJamCollectArea),
                       Field("mRingCamera", &StageScript::mRingCamera),
                       Field("mBoxCamera", &StageScript::mBoxCamera),
                       Field("mPointControlPrefab", &StageScript::mPointControlPrefab),
                       Field("mLineControlPrefab", &StageScript::mLineControlPrefab),
                       Field("mLevel", &StageScript::mLevel),
                       Field("m_boardLayerMask", &StageScript::m_boardLayerMask));
    // The base of LockScript has an entry of its own, and the lock's entry below lists just the
    // member the lock adds.
    REGISTER_COMPONENT(ElementScript);
    // Awake reads this size when the lock has no collider yet; a template that brings its own
    // collider keeps that one's size. The pin is not a field, since SetDisplay finds it from the
    // level data.
    REGISTER_COMPONENT(LockScript, Field("m_colliderSize", &LockScript::m_colliderSize));
    REGISTER_COMPONENT(BoxScript);
    REGISTER_COMPONENT(KeyScript);
    REGISTER_COMPONENT(BoardWallpaper);
    // Minimum and maximum are separate fields, and nothing here checks that they are in order.
    REGISTER_COMPONENT(FireworksScript,
                       Field("m_count", &FireworksScript::m_count),
                       Field("m_speedMin", &FireworksScript::m_speedMin),
                       Field("m_speedMax", &FireworksScript::m_speedMax),
                       Field("m_sizeMin", &FireworksScript::m_sizeMin),
                       Field("m_sizeMax", &FireworksScript::m_sizeMax),
                       Field("m_lifetimeMin", &FireworksScript::m_lifetimeMin),
                       Field("m_lifetimeMax", &FireworksScript::m_lifetimeMax),
                       Field("m_gravity", &FireworksScript::m_gravity),
                       Field("m_colors", &FireworksScript::m_colors),
                       Field("m_sortingLayer", &FireworksScript::m_sortingLayer));
}
