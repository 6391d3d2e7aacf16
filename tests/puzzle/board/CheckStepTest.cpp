// The level generator's blocking chain: higher rings on shared pins and lower twists across a
// two-pin ring's way, collected transitively, and a cycle that must not recurse for ever.
#include "tests/puzzle/board/BoardTestSupport.h"

namespace boardtest {
namespace {

class CheckStep : public BoardTest {
protected:
    std::vector<LineControlScript*> All() { return scene.stage->GetLineControlList(); }
    static std::vector<LineControlScript*> Chain(LineControlScript* ring) {
        std::vector<LineControlScript*> out;
        for (const auto& r : ring->mHinderList) out.push_back(r.Get());
        return out;
    }
};

TEST_F(CheckStep, ChainsFollowLayersThroughSharedPins) {
    WriteLevel(1, Level({Pin(-3, 0), Pin(-1, 0), Pin(1, 0), Pin(3, 0), Pin(3, 2)},
                        {Cable({0, 1}, 0, 0), Cable({1, 2}, 1, 1), Cable({2, 3}, 2, 2), Cable({3, 4}, 3, 0)}));
    Build(1);
    LineControlScript *a = RingAt(0), *b = RingAt(1), *c = RingAt(2), *d = RingAt(3);
    auto source = All();
    auto remaining = source;
    EXPECT_EQ(a->CheckStep(remaining, source), (std::vector<LineControlScript*>{c, b, a}));
    EXPECT_EQ(a->GetNeedStep(), 3);
    EXPECT_EQ(b->GetNeedStep(), 2);
    EXPECT_EQ(c->GetNeedStep(), 1);
    EXPECT_EQ(remaining, (std::vector<LineControlScript*>{d}));
    // d waits for c, which lies above it on pin 3.
    EXPECT_EQ(d->CheckStep(remaining, source), (std::vector<LineControlScript*>{c, d}));
    EXPECT_TRUE(remaining.empty());
    // A known chain is answered from the memo; ClearStep forgets it.
    DebugLog::ClearLogs();
    EXPECT_EQ(a->CheckStep(remaining, source).size(), 3u);
    EXPECT_TRUE(DebugLog::Logs("LineControlScript").empty());
    a->ClearStep();
    EXPECT_EQ(a->GetNeedStep(), 0);
    // Rings outside the source do not count.
    a->ClearStep();
    b->ClearStep();
    std::vector<LineControlScript*> onlyA{a};
    remaining = onlyA;
    EXPECT_EQ(a->CheckStep(remaining, onlyA), (std::vector<LineControlScript*>{a}));
}

TEST_F(CheckStep, ALowerTwistAcrossATwoPinRingsWayJoinsItsChain) {
    WriteLevel(1, Level({Pin(-2.5f, 0), Pin(2.5f, 0), Pin(0, 1.5f), Pin(0, -1.5f)},
                        {Cable({0, 1}, 0, 1, 1), Cable({2, 3}, 1, 0, 0)}));
    Build(1);
    auto source = All();
    auto remaining = source;
    EXPECT_EQ(RingAt(0)->CheckStep(remaining, source), (std::vector<LineControlScript*>{RingAt(1), RingAt(0)}));
    EXPECT_EQ(RingAt(1)->GetNeedStep(), 1);
}

TEST_F(CheckStep, ACycleIsCutInsteadOfRecursingForEver) {
    // The twisted ring lies over the flat one on pin 1, and the flat one lies across the twisted one's way.
    WriteLevel(1, Level({Pin(-2.5f, 0), Pin(2.5f, 0), Pin(2.5f, -2.5f)}, {Cable({0, 1}, 0, 1, 1), Cable({1, 2}, 1, 0, 0)}));
    Build(1);
    LineControlScript* twisted = RingAt(0);
    LineControlScript* flat = RingAt(1);
    auto source = All();
    auto remaining = source;
    const auto chain = twisted->CheckStep(remaining, source);
    EXPECT_EQ(chain, (std::vector<LineControlScript*>{flat, twisted}));
    EXPECT_EQ(Chain(flat), (std::vector<LineControlScript*>{flat}));
    EXPECT_TRUE(remaining.empty());
    bool warned = false;
    for (const auto& line : DebugLog::Logs("LineControlScript")) warned = warned || line.find("blocking cycle") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace boardtest
