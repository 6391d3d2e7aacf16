// The pull rules on small boards, played through taps: covering, blocking by lower twists, sliding off
// one pin, leaving the board, wobbles, the flash and the scissors.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "engine/physics/Collider.h"
#include "puzzle/board/CableComponent.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/ColorAnimationScript.h"

namespace boardtest {
namespace {

class PullRules : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        m_unpin = EventBus::UnPin.Add([this](Component* c) { unpinned.push_back(static_cast<PointControlScript*>(c)->mPointIndex); });
        m_collect = EventBus::CollectRing.Add([this](Component* c) { collected.emplace_back(*static_cast<LineControlScript*>(c)); });
    }
    void TearDown() override {
        EventBus::UnPin.Remove(m_unpin);
        EventBus::CollectRing.Remove(m_collect);
        BoardTest::TearDown();
    }
    void Play(const StageData& level) {
        WriteLevel(1, level);
        Build(1);
    }
    static bool Flashing(LineControlScript* ring) {
        auto* flash = ring ? ring->GetComponent<ColorAnimationScript>() : nullptr;
        return flash && flash->IsPlaying();
    }
    std::vector<int> unpinned;
    std::vector<Ref<LineControlScript>> collected;

private:
    int m_unpin = 0;
    int m_collect = 0;
};

// Pins for the small boards: a row at y = 1, a row at y = -1, and a column through the middle.
StageData CrossBoard(int twistOfLong, int layerOfLong, int twistOfCross, int layerOfCross) {
    // Ring 0 runs from pin 0 to pin 1 across the board; ring 1 stands across its way.
    return Level({Pin(-2.5f, 0.f), Pin(2.5f, 0.f), Pin(0.f, 1.5f), Pin(0.f, -1.5f)},
                 {Cable({0, 1}, 0, layerOfLong, twistOfLong), Cable({2, 3}, 1, layerOfCross, twistOfCross)});
}

TEST_F(PullRules, CoveredRingStaysAndTheCoveringRingFlashes) {
    // Ring 1 lies over ring 0 on pin 1.
    Play(Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0)}, {Cable({0, 1}, 0, 0), Cable({1, 2}, 1, 1)}));
    LineControlScript* low = RingAt(0);
    LineControlScript* high = RingAt(1);
    TapPin(0);
    Settle();
    EXPECT_EQ(low->GetActiveDiscList().size(), 2u);
    EXPECT_FALSE(low->isMoveing);
    EXPECT_TRUE(PinAt(0)->HoldsRing(*low));
    EXPECT_TRUE(Flashing(high));
    EXPECT_TRUE(collected.empty());
    // Tapping the shared pin takes the top ring, which is free.
    TapPin(1);
    Settle();
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].Get(), high);
    TapPin(0);
    Settle();
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[1].Get(), low);
}

TEST_F(PullRules, RingsOnOneLayerNeverCoverEachOtherAndTheFirstEnteredGoesFirst) {
    Play(Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0)}, {Cable({0, 1}, 0, 0), Cable({1, 2}, 1, 0)}));
    LineControlScript* first = RingAt(0);
    LineControlScript* second = RingAt(1);
    TapPin(1);  // holds both on layer 0: the one entered first moves
    Settle();
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].Get(), first);
    EXPECT_TRUE(unpinned == std::vector<int>{0});  // pin 0 lost its only ring; pin 1 still holds ring 1
    TapPin(2);
    Settle();
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[1].Get(), second);
}

TEST_F(PullRules, OnlyALowerTwistAcrossTheWayBlocks) {
    struct Case {
        const char* what;
        int twistLong, layerLong, twistCross, layerCross;
        bool blocked;
    };
    const Case cases[] = {
        {"flat over flat", 0, 1, 0, 0, false},
        {"twist over flat", 1, 1, 0, 0, true},
        {"twist under flat", 1, 0, 0, 1, true},
        {"twist two layers above flat", 2, 2, 0, 0, true},
        {"twist three layers above flat", 1, 3, 0, 0, false},
        {"twist over an equal twist", 1, 1, 1, 0, false},
        {"twist over a higher twist", 1, 1, 2, 0, false},
        {"double twist over a single twist", 2, 1, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        collected.clear();
        Play(CrossBoard(c.twistLong, c.layerLong, c.twistCross, c.layerCross));
        LineControlScript* ring = RingAt(0);
        LineControlScript* cross = RingAt(1);
        const Vector3 start = ring->GetActiveDiscList()[0]->transform().position();
        TapPin(0);
        if (c.blocked) {
            Frames(4);
            EXPECT_TRUE(CameraHandler::InputStop);  // taps wait while it springs back
            Settle();
            EXPECT_FALSE(CameraHandler::InputStop);
            EXPECT_TRUE(collected.empty());
            EXPECT_TRUE(PinAt(0)->HoldsRing(*ring));
            ASSERT_EQ(ring->GetActiveDiscList().size(), 2u);
            EXPECT_NEAR(glm::length(ring->GetActiveDiscList()[0]->transform().position() - start), 0.f, 1e-5f);
            EXPECT_TRUE(ring->GetActiveDiscList()[0]->gameObject().activeSelf());
            Frames(15);  // the pin's own slide back takes 0.2 s and may end after the band is home
            EXPECT_NEAR(PinAt(0)->transform().localPosition().z, StageScript::PinZ, 1e-4f);
            EXPECT_TRUE(Flashing(cross));
            // Once the blocker is gone the way is free.
            TapPin(2);
            Settle();
            TapPin(0);
            Settle();
            ASSERT_EQ(collected.size(), 2u);
            EXPECT_EQ(collected[1].Get(), ring);
        } else {
            Settle();
            ASSERT_EQ(collected.size(), 1u);
            EXPECT_EQ(collected[0].Get(), ring);
        }
        engine.Clear();
    }
}

TEST_F(PullRules, ATwistStopsWhereItsRimMeetsTheBlocker) {
    Play(CrossBoard(1, 1, 0, 0));
    LineControlScript* ring = RingAt(0);
    CableNode* disc = ring->GetActiveDiscList()[0].Get();
    TapPin(0);
    float furthest = -1e9f;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        furthest = std::max(furthest, disc->transform().position().x);
    }
    // The cross band runs down x = PinOffsetX, its collision ribbon reaching half its width beyond the
    // 0.192 of the disc rims: the sliding disc stops 0.192 past the ribbon's near edge, short of the band.
    const float halfWidth = RingAt(1)->GetComponent<CableComponent>()->m_colliderWidth * 0.5f;
    const float nearEdge = StageScript::PinOffsetX - 0.192f - halfWidth;
    EXPECT_NEAR(furthest, nearEdge + 0.192f, 0.03f);
    Settle();
    EXPECT_NEAR(disc->transform().position().x, -2.5f + StageScript::PinOffsetX, 1e-5f);
}

TEST_F(PullRules, AThreePinRingSlidesOffOnePinAndWobblesItsNewEdge) {
    Play(Level({Pin(-2, -1), Pin(0, 1.5f), Pin(2, -1)}, {Cable({0, 1, 2}, 4)}));
    LineControlScript* ring = RingAt(0);
    TapPin(1);
    Settle();
    EXPECT_TRUE(collected.empty());
    ASSERT_EQ(ring->GetActiveDiscList().size(), 2u);
    EXPECT_EQ(ring->GetAllPointControl(), (std::vector<PointControlScript*>{PinAt(0), PinAt(2)}));
    EXPECT_EQ(unpinned, (std::vector<int>{1}));
    EXPECT_EQ(ring->mShakleDic.count(0), 1u);  // the edge from disc 0 to what was disc 2
    EXPECT_FALSE(ring->isMoveing);
    EXPECT_FALSE(scene.stage->GetPointControlList().empty());
    // The pin that let go is off the board: no collider, and hidden soon after.
    EXPECT_FALSE(PinAt(1)->GetComponent<Collider>()->enabled());
    Frames(50);
    EXPECT_FALSE(PinAt(1)->gameObject().activeSelf());
}

TEST_F(PullRules, ReleasingTheFirstDiscWobblesTheLastEdge) {
    Play(Level({Pin(-2, -1), Pin(0, 1.5f), Pin(2, -1), Pin(0, -3)}, {Cable({0, 1, 2, 3}, 4)}));
    LineControlScript* ring = RingAt(0);
    TapPin(0);
    Settle();
    ASSERT_EQ(ring->GetActiveDiscList().size(), 3u);
    ASSERT_EQ(ring->mActivePointList.size(), 3u);
    EXPECT_EQ(ring->mShakleDic.count(2), 1u);
}

TEST_F(PullRules, ATwoPinRingLeavesTheBoardOnceWithItsPins) {
    Play(Level({Pin(-2, 0), Pin(2, 0), Pin(2, 2)}, {Cable({0, 1}, 2), Cable({1, 2}, 3, 1)}));
    LineControlScript* ring = RingAt(0);
    const Vector3 otherPin = ring->GetActiveDiscList()[1]->transform().position();
    // The upper ring on pin 1 has to go first.
    TapPin(2);
    Settle();
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(unpinned, (std::vector<int>{2}));
    TapPin(0);
    Settle();
    Frames(30);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[1].Get(), ring);
    EXPECT_TRUE(ring->isFinish);
    EXPECT_TRUE(ring->isMoveing);  // a ring that left never moves by itself again
    EXPECT_EQ(ring->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(unpinned, (std::vector<int>{2, 0, 1}));
    // The carrier starts at the other disc; both discs ride on it.
    ASSERT_TRUE(ring->mRingObj);
    ASSERT_EQ(sink->collected.size(), 2u);
    EXPECT_EQ(sink->collected[1].Get(), ring);
    EXPECT_NEAR(glm::length(Vector2(sink->carrierAtHandOver[1]) - Vector2(otherPin)), 0.f, 0.02f);
    for (const auto& d : ring->GetActiveDiscList()) EXPECT_EQ(d->transform().parent(), &ring->mRingObj->transform());
    EXPECT_EQ(OnBoard(), 0);
    EXPECT_TRUE(scene.stage->GetPointControlList().empty());
    // Taps on the empty pins do nothing at all.
    TapPin(0);
    Settle();
    EXPECT_EQ(collected.size(), 2u);
}

TEST_F(PullRules, APinWithoutRingsIgnoresTapsAndNeverUnpins) {
    Play(Level({Pin(-2, 0), Pin(2, 0), Pin(0, 2.5f)}, {Cable({0, 1}, 2)}));
    TapPin(2);
    Settle();
    EXPECT_TRUE(unpinned.empty());
    EXPECT_EQ(OnBoard(), 1);
}

TEST_F(PullRules, TapsOnABandWobbleItAndAFinishedRingIgnoresThem) {
    Play(Level({Pin(-2.5f, 0), Pin(2.5f, 0)}, {Cable({0, 1}, 1)}));
    LineControlScript* ring = RingAt(0);
    // The top run of the band passes 0.192 above the line between the pins.
    const Vector2 onBand = ScreenOf({StageScript::PinOffsetX, 0.192f, StageScript::PinZ});
    TapScreen(onBand);
    ASSERT_EQ(ring->mShakleDic.size(), 1u);
    const int index = ring->mShakleDic.begin()->first;
    // The wobble fades over 76 frames; a second one on the same point restarts it.
    Frames(40);
    TapScreen(onBand);
    ASSERT_EQ(ring->mShakleDic.count(index), 1u);
    Frames(60);
    EXPECT_EQ(ring->mShakleDic.count(index), 1u);
    Frames(30);
    EXPECT_TRUE(ring->mShakleDic.empty());
    // A moving ring takes no wobble.
    TapPin(0);
    Frames(2);
    ring->ShakeClosestEdge({0, 0.2f, 0});
    EXPECT_TRUE(ring->mShakleDic.empty());
    Settle();
    EXPECT_TRUE(ring->isFinish);
}

TEST_F(PullRules, ScissorsCutKeepsTwoDiscsAndSlidesThemTogether) {
    Play(Level({Pin(-2, -1), Pin(0, 1.5f), Pin(2, -1), Pin(0, -3)}, {Cable({0, 1, 2, 3}, 5)}));
    LineControlScript* ring = RingAt(0);
    int hidden = 0;
    StageScript::OnWipeOutFinished = [&] { ++hidden; };
    ring->WipeOut();
    Frames(2);
    EXPECT_TRUE(CameraHandler::InputStop);
    ASSERT_EQ(ring->GetActiveDiscList().size(), 2u);
    Settle();
    Frames(20);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(CameraHandler::InputStop);
    const auto& discs = ring->GetActiveDiscList();
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_LT(glm::length(discs[1]->transform().position() - discs[0]->transform().position()), 0.011f);
    EXPECT_EQ(unpinned.size(), 4u);
    EXPECT_EQ(OnBoard(), 0);
}

}  // namespace
}  // namespace boardtest
