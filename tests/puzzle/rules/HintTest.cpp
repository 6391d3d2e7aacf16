// The hint on the real board: the stage asks its hint source (the solver) for the first pin of a
// winning order and pulses that pin's head.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "puzzle/tools/Solver.h"

namespace boardtest {
namespace {

class Hint : public BoardTest {
protected:
    void TearDown() override {
        StageScript::HintSource = nullptr;
        BoardTest::TearDown();
    }
};

TEST_F(Hint, PulsesTheFirstPinOfAWinningOrder) {
    // Ring 1 (blue) lies over ring 0 (red) on pin 1: only ring 1 can go, by pin 1 or pin 2 (the same
    // board after either; the hint names the first).
    StageData level = Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0)}, {Cable({0, 1}, 0, 0), Cable({1, 2}, 1, 1)});
    level.targetList = TargetList{nrbf::List<int32_t>{0, 1}};
    WriteLevel(1, level);
    Build(1);
    EXPECT_EQ(scene.stage->NextHintPin(), -1) << "no solver installed, no hint";
    EXPECT_EQ(scene.stage->ShowHint(), -1);

    // The recording collect area keeps no model: the rings it was handed are what the transporter holds.
    StageScript::HintSource = [this](const StageScript& stage) {
        std::vector<std::vector<int>> targets;
        for (const auto& t : *stage.mStageData->targetList) targets.emplace_back(t.begin(), t.end());
        CollectStart start = CollectStart::ForLevel(targets);
        for (const auto& ring : sink->collected) start.loaded.push_back(static_cast<int>(ring->m_Color));
        return NextHintPin(stage.Rules(), start);
    };
    const int hint = scene.stage->ShowHint();
    EXPECT_EQ(hint, 1);
    Transform* head = PinAt(1)->PinNode();
    ASSERT_NE(head, nullptr);
    float largest = 0.f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        largest = std::max(largest, head->localScale().x);
    }
    EXPECT_GT(largest, 1.2f);
    Frames(120);
    EXPECT_NEAR(head->localScale().x, 1.f, 1e-3f) << "the pulse ends at rest";
    EXPECT_NEAR(PinAt(0)->PinNode()->localScale().x, 1.f, 1e-6f) << "other pins stay still";

    // After the hint is followed the next hint is the red ring's free pin.
    TapPin(1);
    Settle();
    EXPECT_EQ(scene.stage->NextHintPin(), 0);
}

}  // namespace
}  // namespace boardtest
