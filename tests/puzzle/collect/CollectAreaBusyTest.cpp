// The collect area while something plays out: boosters used during a departure, an arrival or a
// flight, a pair of transporters that ends with the boxes full, and a level that has already ended.
// Driven through the real engine, one 0.02 s frame at a time, with rings handed over as the board does.
#include "tests/puzzle/collect_area/CollectAreaFixture.h"

#include <algorithm>

namespace {

int FilledSlots(const TpData& tp) {
    const auto& entries = tp.Entries();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.filled; }));
}

class CollectAreaBusy : public CollectAreaFixture {
protected:
    // Nothing queued, flying, departing or arriving.
    bool Still() const { return !area->IsBusy() && area->m_collectList.empty(); }

    // Every transporter the model has is shown in its place with its own target and one ring per
    // filled slot, and nothing is shown where the model has none.
    void ExpectViewsMatchModel() const {
        const JamCollectModel& model = *area->Model();
        for (int h : {0, 1}) {
            SCOPED_TRACE("holder " + std::to_string(h));
            PhotoScript* view = View(h);
            if (model.IsTpEmpty(h)) {
                EXPECT_EQ(view, nullptr);
                continue;
            }
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->DisplayIds(), model.CurrentTpId(h));
            EXPECT_EQ(LoadedRings(h), FilledSlots(model.Transporter(h)));
        }
        PhotoScript* next = View(-1);
        if (model.NextTpId().empty()) {
            EXPECT_EQ(next, nullptr);
        } else {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->DisplayIds(), model.NextTpId());
        }
    }
};

}  // namespace

// Opening the second transporter moves views and loads between the places; a departure, an arrival
// or a ring on its way holds on to the places it started with. The booster is refused until the area
// is still (and kept), then opens as usual and the level plays on to its win.
TEST_F(CollectAreaBusy, DoubleTransporterIsRefusedUntilTheAreaIsStill) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> targets;
        std::function<void()> reachBusy;
    };
    const std::vector<Case> cases = {
        {"a full transporter bursts",
         {{0, 1, 2}, {3, 4, 5}, {0, 0, 0}},
         [&] {
             CollectInTurn({0, 1});
             Collect(2);
             ASSERT_TRUE(RunUntil([&] { return area->m_isTransporting; }, 2.f));
             Run(0.3f);
         }},
        {"the next transporter rolls in",
         {{0, 1, 2}, {3, 4, 5}, {0, 0, 0}},
         [&] {
             CollectInTurn({0, 1});
             Collect(2);
             ASSERT_TRUE(RunUntil([&] { return area->m_isTransporting; }, 2.f));
             Run(1.f);
         }},
        {"a ring hops into the transporter it completes",
         {{0, 1, 2}, {3, 4, 5}},
         [&] {
             CollectInTurn({0, 1});
             Collect(2);
             Run(0.1f);
         }},
        {"a ring lands in a box",
         {{0, 1, 2}, {3, 4, 5}},
         [&] {
             Collect(5);
             Run(0.1f);
         }},
        {"box rings board the transporter that has just arrived",
         {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
         [&] {
             for (int i = 0; i < 3; ++i) Collect(0);
             ASSERT_TRUE(RunUntil([&] { return area->m_isTransporting; }, 3.f));
             Collect(1);
             ASSERT_TRUE(RunUntil([&] { return !area->m_isTransporting; }, 3.f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        states.clear();
        Start(c.targets);
        Run(0.6f);
        c.reachBusy();
        ASSERT_TRUE(area->IsBusy());

        EXPECT_FALSE(area->DoubleTransporter());
        EXPECT_TRUE(area->isCanDoubleTransporter()) << "the booster is still to be had";

        ASSERT_TRUE(RunUntil([&] { return Still(); }, 5.f));
        ExpectViewsMatchModel();
        EXPECT_TRUE(area->DoubleTransporter());
        EXPECT_FALSE(area->isCanDoubleTransporter());
        Run(0.6f);
        ExpectViewsMatchModel();

        // Bring whatever is wanted until the level ends.
        for (int ring = 0; ring < 20; ++ring) {
            // A won level stays departing: its last transporter never comes back.
            ASSERT_TRUE(RunUntil([&] { return Still() || !states.empty(); }, 5.f));
            if (!states.empty()) break;
            const int need = static_cast<int>(area->GetCurrentNeedType());
            if (need < 0) break;
            Collect(need);
        }
        RunUntil([&] { return !states.empty(); }, 3.f);
        EXPECT_EQ(states, (std::vector<GameStateArgs>{kWin}));
        EXPECT_EQ(CountLogs("has no view"), 0);
        EXPECT_EQ(CountLogs("don't match the model and the area"), 0);
    }
}

// The extra box only adds a place at the end of the row, so it may open at any time: while a ring
// lands and a transporter departs, the rings that come meanwhile use it, and the next transporter
// takes them from there.
TEST_F(CollectAreaBusy, ExtraBoxOpenedDuringALandingAndADepartureIsUsedLikeTheOthers) {
    Start({{0, 0, 0}, {1, 1, 1}});
    CollectInTurn({2, 2, 2, 2, 0, 0});
    Collect(0);
    ASSERT_TRUE(RunUntil([&] { return area->m_isTransporting; }, 2.f));
    Collect(2);  // the fifth box, while the transporter bursts
    Run(0.1f);
    ASSERT_TRUE(area->IsBusy());
    EXPECT_TRUE(area->AddNewBox());
    Collect(1);  // the sixth

    ASSERT_TRUE(RunUntil([&] { return !area->m_isTransporting; }, 3.f));
    Run(0.4f);
    EXPECT_TRUE(states.empty()) << "the sixth box kept the level going";
    EXPECT_EQ(Boxes(), (std::vector<int>{2, 2, 2, 2, 2, -1}));
    EXPECT_EQ(BoxesShowingRings(), (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_EQ(LoadedRings(0), 1) << "the new transporter took the ring of the sixth box";

    CollectInTurn({1, 1});
    RunUntil([&] { return !states.empty(); }, 3.f);
    EXPECT_EQ(states, (std::vector<GameStateArgs>{kWin}));
}

// With two transporters, the left one departing when no transporter waits is the last of the pair:
// the right one takes from the boxes what it can. When it can take nothing and the boxes are full,
// no ring can come in any more: the level is lost as after any arrival.
TEST_F(CollectAreaBusy, LastOfAPairThatCanTakeNothingFromFullBoxesLoses) {
    struct Case {
        const char* what;
        int fifth;  // the ring that fills the row while the left transporter departs
        std::vector<GameStateArgs> expected;
        std::vector<int> boxesAfter;
    };
    const std::vector<Case> cases = {
        {"unwanted", 2, {kLose}, {2, 2, 2, 2, 2}},
        {"wanted by the right one", 0, {}, {2, 2, 2, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        states.clear();
        Start({{0, 0, 0}, {1, 1, 1}});
        Run(0.6f);
        ASSERT_TRUE(area->DoubleTransporter());  // right: 0 0 0, left: 1 1 1, none waiting
        Run(0.6f);
        CollectInTurn({2, 2, 2, 2, 1, 1});
        Collect(1);
        ASSERT_TRUE(RunUntil([&] { return area->m_isTransporting; }, 2.f));
        Collect(c.fifth);
        Run(0.4f);
        ASSERT_TRUE(area->m_isTransporting) << "landed while the left one departs";
        EXPECT_TRUE(states.empty());

        ASSERT_TRUE(RunUntil([&] { return !area->m_isTransporting; }, 3.f));
        Run(0.4f);
        EXPECT_EQ(states, c.expected);
        EXPECT_EQ(Boxes(), c.boxesAfter);
        EXPECT_TRUE(area->Model()->IsTpEmpty(0));
    }
}

// Once the level is lost nothing moves on: neither booster may set the rings moving again behind the
// lose dialog.
TEST_F(CollectAreaBusy, ALostLevelTakesNoBooster) {
    Start({{0, 0, 0}, {1, 1, 1}});
    CollectInTurn({1, 1, 1, 1});
    Collect(1);
    Run(0.22f);
    ASSERT_EQ(states, (std::vector<GameStateArgs>{kLose}));
    Collect(1);

    EXPECT_FALSE(area->DoubleTransporter()) << "its left transporter would take the box rings";
    EXPECT_FALSE(area->AddNewBox()) << "the queued ring would fly into it";
    Run(1.f);
    EXPECT_EQ(Boxes(), (std::vector<int>(5, 1)));
    EXPECT_EQ(area->m_collectList.size(), 1u);
    EXPECT_EQ(states.size(), 1u);
}
