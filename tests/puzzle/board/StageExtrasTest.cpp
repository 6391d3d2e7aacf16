// The stage's helpers and the ring's display: the pin-colour shuffle, the hand-over into the collect
// area's view, what a tap reports, the red flash, layer shading and objects bound to a band.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "engine/graphics/Renderer.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/ColorAnimationScript.h"

#include <algorithm>

namespace boardtest {
namespace {

using StageExtras = BoardTest;

std::vector<int> Colours(const std::vector<PointControlScript*>& pins) {
    std::vector<int> out;
    for (auto* p : pins) out.push_back(BottleType::ToInt(p->mType));
    return out;
}

TEST_F(StageExtras, ShuffleSwapsColoursBetweenPinsOfTheSameStructure) {
    // Four pins each hold one flat ring on layer 0; pin 4 holds a ring on layer 1 as well (unique).
    WriteLevel(1, Level({Pin(-2, 1, 0), Pin(2, 1, 1), Pin(-2, -1, 2), Pin(2, -1, 3), Pin(0, -3, 4), Pin(0, 3, 5)},
                        {Cable({0, 1}, 0), Cable({2, 3}, 0), Cable({4, 5}, 1, 1)}));
    Build(1);
    const auto pins = scene.stage->GetPointControlList();
    std::vector<Vector3> start;
    for (auto* p : pins) start.push_back(p->transform().position());
    CameraHandler::InputStop = true;  // the caller stops input for the show
    scene.stage->ReSortAllPins();
    Frames(45);  // 0.75 s: up and across
    EXPECT_LT(pins[0]->transform().position().z, -1.f);
    EXPECT_TRUE(CameraHandler::InputStop);
    Frames(60);
    EXPECT_FALSE(CameraHandler::InputStop);
    for (size_t i = 0; i < pins.size(); ++i) EXPECT_EQ(pins[i]->transform().position(), start[i]) << i;
    std::vector<int> after = Colours(pins);
    // Pins 4 and 5 form the second group (one ring on layer 1 each) and swap; the first four pair off.
    EXPECT_EQ(after[4], 5);
    EXPECT_EQ(after[5], 4);
    std::vector<int> firstFour(after.begin(), after.begin() + 4);
    EXPECT_NE(firstFour, (std::vector<int>{0, 1, 2, 3}));
    std::sort(firstFour.begin(), firstFour.end());
    EXPECT_EQ(firstFour, (std::vector<int>{0, 1, 2, 3}));
    // Rings never move.
    EXPECT_EQ(RingAt(0)->GetAllPointControl(), (std::vector<PointControlScript*>{PinAt(0), PinAt(1)}));
}

TEST_F(StageExtras, ShuffleOfUniqueStructuresSchedulesNothing) {
    // Layer sums per pin: 0, 0 + 1, 1 + 2, 2: no two pins alike.
    WriteLevel(1, Level({Pin(-3, 0, 0), Pin(-1, 0, 1), Pin(1, 0, 2), Pin(3, 0, 3)},
                        {Cable({0, 1}, 0), Cable({1, 2}, 1, 1), Cable({2, 3}, 2, 2)}));
    Build(1);
    CameraHandler::InputStop = true;
    scene.stage->ReSortAllPins();
    Frames(120);
    EXPECT_TRUE(CameraHandler::InputStop);  // nobody clears it: no pair was formed
    EXPECT_EQ(Colours(scene.stage->GetPointControlList()), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(StageExtras, ALeavingRingIsHandedOverAtTheSameSpotOfTheScreen) {
    WriteLevel(1, Level({Pin(-2, 0), Pin(2, 0)}, {Cable({0, 1}, 0)}));
    Build(1);
    auto& boxCamGo = GameObject::Create("BoxCamera");
    boxCamGo.transform().SetPosition({100.f, 50.f, -10.f});
    auto& boxCam = boxCamGo.AddComponent<Camera>();
    boxCam.SetOrthographicSize(4.f);
    boxCam.SetDepth(1.f);
    boxCam.SetRect({0.f, 0.f, 1.f, 0.3f});  // the bottom of the screen, under the board's pins
    scene.stage->mBoxCamera = Ref<Camera>(boxCam);
    const Vector3 otherDisc = RingAt(0)->GetActiveDiscList()[1]->transform().position();
    const Vector3 seen = scene.camera->WorldToScreenPoint(otherDisc);
    TapPin(0);
    Settle();
    ASSERT_EQ(sink->collected.size(), 1u);
    const Vector3 carrier = sink->carrierAtHandOver[0];
    const Vector3 seenThere = boxCam.WorldToScreenPoint(carrier);
    EXPECT_NEAR(seenThere.x, seen.x, 1.f);
    EXPECT_NEAR(seenThere.y, seen.y, 1.f);
    EXPECT_GT(carrier.x, 90.f);  // in the collect area's world now
}

TEST_F(StageExtras, TapsOnTheCollectAreasPartOfTheScreenDoNotReachTheBoard) {
    WriteLevel(1, Level({Pin(-2, 0), Pin(2, 0)}, {Cable({0, 1}, 0)}));
    Build(1);
    auto& boxCam = GameObject::Create("BoxCamera").AddComponent<Camera>();
    boxCam.SetDepth(1.f);
    scene.stage->mBoxCamera = Ref<Camera>(boxCam);
    const Vector2 pin = ScreenOf(PinAt(0)->transform().position());
    boxCam.SetRect({0.f, 0.f, 1.f, pin.y / Screen::height() + 0.05f});  // drawn over the pin
    TapPin(0);
    Settle();
    EXPECT_EQ(OnBoard(), 1);
    boxCam.SetRect({0.f, 0.f, 1.f, pin.y / Screen::height() - 0.05f});  // below it
    TapPin(0);
    Settle();
    EXPECT_EQ(OnBoard(), 0);
}

TEST_F(StageExtras, ATapReportsWhatItHit) {
    WriteLevel(1, Level({Pin(-2, 0), Pin(2, 0)}, {Cable({0, 1}, 0)}));
    Build(1);
    std::vector<std::string> hits;
    const int id = EventBus::ClickStageObj.Add([&](Component* c) { hits.push_back(c->gameObject().name()); });
    TapScreen(ScreenOf({StageScript::PinOffsetX, 0.192f, StageScript::PinZ}));  // the band
    TapScreen(ScreenOf({StageScript::PinOffsetX, 3.f, StageScript::PinZ}));     // nothing
    TapPin(1);
    EventBus::ClickStageObj.Remove(id);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], "ring0");
    EXPECT_EQ(hits[1], PinAt(1)->gameObject().name());
}

TEST_F(StageExtras, TheFlashPulsesRedAndGivesTheColourBack) {
    WriteLevel(1, Level({Pin(-2, 0), Pin(2, 0)}, {Cable({0, 1}, 0)}));
    Build(1);
    LineControlScript* ring = RingAt(0);
    ring->SetColorTip();
    float reddest = 1.f;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        reddest = std::min(reddest, ring->RingMaterial()->color().g);
        EXPECT_FLOAT_EQ(ring->RingMaterial()->color().r, 1.f);
    }
    EXPECT_LT(reddest, 0.6f);  // green and blue sink to half at the peaks
    ring->SetColorTip();       // already running: no restart
    Frames(50);
    EXPECT_EQ(ring->GetComponent<ColorAnimationScript>(), nullptr);
    EXPECT_EQ(ring->RingMaterial()->color(), Color::White());
    EXPECT_FLOAT_EQ(ColorAnimationScript::Curve(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(ColorAnimationScript::Curve(0.5f), 0.f);
}

TEST_F(StageExtras, ARingUnderHigherLayersIsShadedByTheDepthAbove) {
    WriteLevel(1, Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0)}, {Cable({0, 1}, 0, 0), Cable({1, 2}, 1, 2)}));
    Build(1);
    RingAt(0)->SetLayerColorMask();
    const Color c = RingAt(0)->RingMaterial()->color();
    EXPECT_NEAR(c.r, 0.6f, 1e-5f);
    EXPECT_NEAR(c.a, 0.6f, 1e-5f);
    RingAt(1)->SetLayerColorMask();
    EXPECT_EQ(RingAt(1)->RingMaterial()->color(), Color::White());
}

TEST_F(StageExtras, ABoundObjectRidesOnTheNearestMiddlePoint) {
    WriteLevel(1, Level({Pin(-2, 0), Pin(2, 0)}, {Cable({0, 1}, 0)}));
    Build(1);
    LineControlScript* ring = RingAt(0);
    auto& key = GameObject::Create("key");
    key.transform().SetPosition({0.f, 2.f, 0.f});
    EXPECT_FALSE(ring->BindTheActivePoint(key));
    Frames(20);
    const Vector3 middle = ring->GetMiddlePos();
    EXPECT_NEAR(middle.x, StageScript::PinOffsetX, 1e-4f);
    // The nearest middle point is the one on the upper run.
    CableNode* upper = nullptr;
    for (const auto& p : ring->mActivePointList) {
        if (!upper || p->transform().position().y > upper->transform().position().y) upper = p.Get();
    }
    EXPECT_LT(glm::length(key.transform().position() - upper->transform().position()), 1e-3f);
}

TEST_F(StageExtras, TheFirstPinIsPointedAtForTutorials) {
    WriteLevel(1, Level({Pin(-2, 0, 3), Pin(2, 0, 3)}, {Cable({0, 1}, 3)}));
    Build(1);
    const Vector3 at = scene.stage->GetUIPosFromStage();
    EXPECT_EQ(at, PinAt(0)->transform().position());
    auto* renderer = PinAt(0)->gameObject().GetComponentInChildren<engine::Renderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->name(), "3_s");
    EXPECT_EQ(renderer->sortingOrder(), 2);
}

}  // namespace
}  // namespace boardtest
