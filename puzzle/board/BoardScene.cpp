/*
 * Assembles the board's objects in the active scene and wires them together by reference. The
 * order matters: the pan markers exist before the camera handler is given them, the camera exists
 * before the wallpaper is hung under it, and the stage gets its camera and level before a game may
 * start. The returned struct holds plain pointers to components that stay with their scene
 * objects.
 */
#include "puzzle/board/BoardScene.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "puzzle/board/BoardWallpaper.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/StageScript.h"

using namespace engine;

namespace {

constexpr int kWallpaperLayer = -10;

}  // namespace

BoardScene BuildBoardScene(const BoardSceneOptions& options) {
    BoardScene scene;
    for (const char* name : {"PinRoot", "CableRoot", "ElementRoot"}) {
        RenderLayer::Set(GameObject::Create(name), BoardRenderLayer);
    }

    // Pan limits around the start position: a board a little wider and taller than the screen.
    auto& bounds = GameObject::Create("BoardBounds");
    // The two markers span 5 units across (-2.6 to 2.4) and 7 down (0.4 to -6.6). Their middle,
    // (-0.1, -3.1), lies close to the camera's start position, so there is about as much room to
    // pan either way.
    auto& leftTop = GameObject::Create("LeftTop", &bounds.transform());
    auto& rightBottom = GameObject::Create("RightBottom", &bounds.transform());
    leftTop.transform().SetPosition({-2.6f, 0.4f, 0.f});
    rightBottom.transform().SetPosition({2.4f, -6.6f, 0.f});

    auto& camGo = GameObject::Create("Main Camera");
    camGo.SetTag(Camera::kMainCameraTag);
    camGo.transform().SetPosition({-0.1274f, -3.14f, -8.4f});
    auto& cam = camGo.AddComponent<Camera>();
    cam.SetOrthographicSize(StageData::DefaultCameraSize);
    cam.SetBackgroundColor(options.background);
    RenderLayer::Set(camGo, BoardRenderLayer);
    cam.SetCullingMask(RenderLayerBit(BoardRenderLayer) | RenderLayerBit(kDefaultRenderLayer) |
                       RenderLayerBit(kUiRenderLayer));
    auto& handler = camGo.AddComponent<CameraHandler>();
    handler.mLeftTop = Ref<GameObject>(leftTop);
    handler.mRightBottom = Ref<GameObject>(rightBottom);
    // Read back from the transform, so the reset position follows the start position set above.
    // Init() comes after all three fields are filled.
    handler.m_resetPosition = camGo.transform().position();
    handler.Init();

    if (options.wallpaper) {
        // Rides with the camera, far behind the board, always filling its view.
        auto& wall = GameObject::Create("Wallpaper", &camGo.transform());
        // Local to the camera: from z -8.4 this puts the picture at about z 51.6.
        wall.transform().SetLocalPosition({0.f, 0.f, 60.f});
        auto& sprite = wall.AddComponent<SpriteRenderer>();
        sprite.SetSprite("Sprite/board_background");
        // Only a starting size; BoardWallpaper replaces it in its LateUpdate().
        sprite.SetSize({30.f, 30.f});
        sprite.SetSortingLayer(kWallpaperLayer);
        wall.AddComponent<BoardWallpaper>();
    }

    auto& stageGo = GameObject::Create("Stage");
    RenderLayer::Set(stageGo, BoardRenderLayer);
    auto& stage = stageGo.AddComponent<StageScript>();
    stage.mRingCamera = Ref<Camera>(cam);
    stage.mLevel = options.level;

    scene.stage = &stage;
    scene.camera = &cam;
    scene.handler = &handler;
    // Last, because the stage needs its camera and level by then. With startLevel off, the caller
    // can set further stage fields and call NewGame() itself.
    if (options.startLevel) stage.NewGame();
    return scene;
}
