/*
 * Assembles the collect area's object tree in code: a root with its own camera, an optional panel
 * and track, parents for the transporters, and a row of boxes. The JamCollectArea component goes
 * on the root once those parents exist and is then given references to them. If a stage is passed
 * in, the two are linked both ways: the stage gets the area, the camera and the panel's top edge,
 * and the area gets a callback asking whether rings remain on the board.
 */
#include "puzzle/collect_area/CollectAreaScene.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "puzzle/collect_area/CollectSprite.h"
#include "puzzle/collect_area/JamCollectArea.h"
#include "puzzle/collect_area/JamCollectBoxItem.h"
#include "puzzle/board/StageScript.h"

#include <string>

using namespace engine;

namespace {

// Area-local heights: the view's bottom edge is at -CollectCameraSize.
constexpr float kTransporterY = -3.7f;
constexpr float kRowY = -5.18f;
constexpr float kPanelY = -4.35f;
constexpr float kPanelHeight = 3.7f;
constexpr float kTrackY = -4.42f;

void AddSprite(GameObject& go, const char* sprite, Vector2 size, int layer) {
    auto& s = go.AddComponent<CollectSprite>();
    s.m_sprite = sprite;
    s.m_size = size;
    s.m_sortingLayer = layer;
    s.Awake();  // the fields were set after AddComponent woke it
}

}  // namespace

CollectAreaScene BuildCollectAreaScene(const CollectAreaSceneOptions& options) {
    CollectAreaScene scene;
    auto& root = GameObject::Create("CollectArea");
    root.transform().SetPosition(options.origin);
    RenderLayer::Set(root, CollectRenderLayer);

    auto& camGo = GameObject::Create("BoxCamera", &root.transform());
    camGo.transform().SetLocalPosition({0.f, 0.f, -10.f});
    auto& cam = camGo.AddComponent<Camera>();
    cam.SetOrthographicSize(CollectCameraSize);
    cam.SetDepth(options.cameraDepth);
    // Clearing only depth leaves what has already been drawn visible around the area.
    cam.SetClearFlags(CameraClearFlags::Depth);
    cam.SetCullingMask(RenderLayerBit(CollectRenderLayer) | RenderLayerBit(kDefaultRenderLayer) |
                       RenderLayerBit(kUiRenderLayer));

    if (options.panel) {
        auto& panel = GameObject::Create("Panel", &root.transform());
        panel.transform().SetLocalPosition({0.f, kPanelY, 1.f});
        AddSprite(panel, "Sprite/collect/panel", {12.f, kPanelHeight}, -6);
        // The track is both nearer the camera (z 0.5 against 1, with the camera at -10) and one
        // sorting layer above the panel, so it shows on top.
        auto& track = GameObject::Create("Track", &root.transform());
        track.transform().SetLocalPosition({0.f, kTrackY, 0.5f});
        AddSprite(track, "Sprite/collect/conveyor", {12.f, 0.3f}, -5);
    }

    auto& tpRoot = GameObject::Create("TpRoot", &root.transform());
    tpRoot.transform().SetLocalPosition({0.f, kTransporterY, 0.f});
    auto& tp0 = GameObject::Create("Tp0", &tpRoot.transform());
    auto& tp1 = GameObject::Create("Tp1", &tpRoot.transform());
    auto& next = GameObject::Create("NextTp", &tpRoot.transform());
    auto& departing = GameObject::Create("Departing", &tpRoot.transform());

    // The row's own position is the area's to set ((0, 5, 0) with five boxes): its parent puts that
    // at the bottom of the view.
    auto& boxRoot = GameObject::Create("BoxRoot", &root.transform());
    // Subtracting the row's own height cancels it out: with a row at y = 5 this parent sits at
    // -10.18, and the boxes end up at -5.18.
    boxRoot.transform().SetLocalPosition({0.f, kRowY - JamCollectArea::RowPosition.y, 0.f});
    auto& row = GameObject::Create("CollectBox", &boxRoot.transform());
    row.transform().SetLocalPosition(JamCollectArea::RowPosition);

    auto& area = root.AddComponent<JamCollectArea>();
    // AddComponent has already woken the area by now, so nothing it does on waking can count on
    // these references.
    area.m_currentTpParent = {Ref<Transform>(tp0.transform()), Ref<Transform>(tp1.transform())};
    area.m_nextTpParent = Ref<Transform>(next.transform());
    area.m_departParent = Ref<Transform>(departing.transform());
    area.m_collectBox = Ref<Transform>(row.transform());
    const Template boxTemplate = Resources::Template("Prefab/collect_box");
    for (int i = 0; i < CollectBoxSlots; ++i) {
        GameObject& box = Instantiate(boxTemplate, &row.transform());
        box.SetName("box_" + std::to_string(i));
        // Index 2 sits in the middle of the row and index 0 two spacings to its left, which
        // centres the first five boxes.
        box.transform().SetLocalPosition({(static_cast<float>(i) - 2.f) * CollectBoxSpacing, 0.f, 0.f});
        JamCollectBoxItem* item = box.GetComponent<JamCollectBoxItem>();
        area.m_boxItemList.emplace_back(item);
        // The extra box is created and listed with the others, so its index is valid from the
        // start; it is merely inactive.
        if (i == JamCollectArea::ExtraBoxIndex) box.SetActive(false);
    }

    if (StageScript* stage = options.stage) {
        stage->mJamCollectArea = Ref<Component>(static_cast<Component&>(area));
        stage->mBoxCamera = Ref<Camera>(cam);
        // The panel's upper edge, -4.35 + 1.85 = -2.5 above the origin, is reported even when no
        // panel is drawn.
        stage->mBoxAreaTop = options.origin + Vector3(0.f, kPanelY + kPanelHeight * 0.5f, 0.f);
        // A stage that is gone says nothing about what may still come: counted as holding rings.
        area.m_boardHasRings = [board = Ref<StageScript>(stage)] {
            // Looked up on every call instead of captured as a raw pointer, because the area may
            // outlive the stage.
            const StageScript* s = board.Get();
            return !s || !s->GetLineControlList().empty();
        };
    }
    scene.area = &area;
    scene.camera = &cam;
    return scene;
}
