/*
 * Checks the collect area's bookkeeping on its own, with plain ints for rings and no engine
 * running. Two tables of cases drive the ways a ring gets into a transporter: TryUpload moves
 * rings out of the boxes, CheckIsUpload offers one directly. The remaining tests walk through box
 * filling, the target queue, departures and bad input. A departure test follows one order: NewGame
 * hands out the targets, Load fills a transporter, TryTransport sends it off and raises its
 * departure flag, and ResetTransporter settles the flag on arrival. After SetDoubleTransporter,
 * index 1 is the right transporter and index 0 the left one.
 */
#include "puzzle/collect/JamCollectModel.h"
#include "shell/DebugLog.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Target = std::vector<int>;
using Boxes = std::vector<int>;

// The enum values as plain ints, so they can stand in box and target lists next to ring ids and
// compare directly with what Collect returns.
constexpr int E = static_cast<int>(JamCollectBoxType::Empty);
constexpr int L = static_cast<int>(JamCollectBoxType::Lock);
constexpr int Error = static_cast<int>(JamCollectResult::Error);

// Shared because the model works on the caller's list: a test that keeps the pointer sees each
// change the model makes. The argument is taken by value, so a case's own list stays as it was.
std::shared_ptr<Boxes> MakeBoxes(Boxes boxes) {
    return std::make_shared<Boxes>(std::move(boxes));
}

// Collects the model's log lines.
class LogCapture {
public:
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    // Declared after m_lines on purpose: members are destroyed in reverse order, so the listener
    // goes before the vector its callback writes to. The callback holds `this`, so the object must
    // not be moved while it listens.
    DebugLog::ScopedListener m_listener{
        [this](DebugLog::Level, const std::string&, const std::string& line) { m_lines.push_back(line); }};
};

// Offers every id of `ids` straight to transporter `index` and expects it taken.
void Load(JamCollectModel& model, int index, const std::vector<int>& ids) {
    for (const int id : ids) {
        int slot = -1;
        // A failed ASSERT leaves only this helper. The calling test records the failure but runs
        // on with a transporter that is partly loaded.
        ASSERT_TRUE(model.CheckIsUpload(id, index, slot)) << "id " << id << " into " << index;
    }
}

// --- moving box rings into a transporter ---

struct UploadCase {
    // Doubles as the suffix of the generated test name, so it must be unique within the suite and
    // made of letters and digits, without spaces or dashes.
    const char* name;
    Boxes boxes;
    Target target;
    std::vector<int> offeredFirst; // straight into the transporter before the upload
    // Expected pairs, read together with `slots`: the ring of boxIndexes[k] goes to slots[k]. Box
    // indexes ascend, while slots may jump about.
    std::vector<int> boxIndexes;
    std::vector<int> slots;
    Boxes boxesAfter;
};

// googletest finds this by argument type and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

class UploadTest : public testing::TestWithParam<UploadCase> {};

TEST_P(UploadTest, MovesMatchingRingsPairwise) {
    const UploadCase& c = GetParam();
    auto boxes = MakeBoxes(c.boxes);
    JamCollectModel model(boxes);
    model.NewGame({c.target});
    Load(model, 0, c.offeredFirst);

    // Filled with stale values so the comparisons below also show that TryUpload replaces what the
    // caller passes in, even when nothing moves.
    std::vector<int> boxIndexes{9, 9};
    std::vector<int> slots{9};
    const bool moved = model.TryUpload(boxIndexes, slots, 0);
    // The result is true exactly when at least one ring moved.
    EXPECT_EQ(moved, !c.boxIndexes.empty());
    EXPECT_EQ(boxIndexes, c.boxIndexes);
    EXPECT_EQ(slots, c.slots);
    EXPECT_EQ(*boxes, c.boxesAfter);
    EXPECT_TRUE(std::is_sorted(boxIndexes.begin(), boxIndexes.end()));
    for (size_t k = 0; k < boxIndexes.size(); ++k) {
        // c.boxes still shows the rings from before the upload, because the model emptied its own
        // copy of the list.
        EXPECT_EQ(c.boxes[static_cast<size_t>(boxIndexes[k])], c.target[static_cast<size_t>(slots[k])])
            << "box " << boxIndexes[k] << " went to a slot of another colour";
    }
}

// In the first case box 0 (2) takes slot 0, box 1 (5) takes slot 2 and box 2 (2) takes slot 1; box
// 3 finds no open slot for 2 and keeps its ring. In FilledSlotsAreSkipped the offered 1 already
// sits in slot 0, so box 0 goes to slot 1, box 1 stays and box 2 goes to slot 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, UploadTest,
    testing::Values(
        // Two rings of the wanted colour: the lower box goes to the lower slot.
        UploadCase{"RepeatedColourFillsLowerSlotsFirst", {2, 5, 2, 2, E}, {2, 2, 5}, {}, {0, 1, 2}, {0, 2, 1},
                   {E, E, E, 2, E}},
        UploadCase{"SpecialIdsMatchOnlyThemselves", {3, 103, E}, {103, 3, 4}, {}, {0, 1}, {1, 0}, {E, E, E}},
        UploadCase{"SpecialRingRefusedByPlainSlots", {103, 103}, {3, 3, 3}, {}, {}, {}, {103, 103}},
        UploadCase{"PlainRingRefusedBySpecialSlots", {4, 4}, {104, 104, 104}, {}, {}, {}, {4, 4}},
        // Even a target that named the marker values must not take empty or locked boxes.
        UploadCase{"EmptyAndLockedBoxesNeverMove", {L, E, 1, L}, {E, L, 1}, {}, {2}, {2}, {L, E, E, L}},
        UploadCase{"FilledSlotsAreSkipped", {1, 1, 2}, {1, 1, 2}, {1}, {0, 2}, {1, 2}, {E, 1, E}},
        UploadCase{"FullTransporterTakesNothing", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {}, {}, {1, 2, 3}},
        UploadCase{"NoTargetTakesNothing", {1, 2}, {}, {}, {}, {}, {1, 2}}),
    [](const testing::TestParamInfo<UploadCase>& info) { return info.param.name; });

// --- a ring offered straight to a transporter ---

struct OfferCase {
    const char* name;
    Target target;
    // Made one after another to the same model, so each answer depends on the rings taken before
    // it.
    std::vector<int> offers;
    std::vector<int> slots; // -1: refused
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class OfferTest : public testing::TestWithParam<OfferCase> {};

TEST_P(OfferTest, FillsFirstFreeSlotOfThatId) {
    const OfferCase& c = GetParam();
    JamCollectModel model(MakeBoxes({E, E}));
    model.NewGame({c.target});
    for (size_t k = 0; k < c.offers.size(); ++k) {
        // Neither a slot nor the refusal value, so a -1 afterwards proves that a refused offer
        // writes it.
        int slot = 42;
        EXPECT_EQ(model.CheckIsUpload(c.offers[k], 0, slot), c.slots[k] >= 0) << "offer " << k;
        EXPECT_EQ(slot, c.slots[k]) << "offer " << k;
    }
}

// With target 2 2 5, the first two rings of 2 fill slots 0 and 1 and the third is refused; the
// first 5 takes slot 2 and the second is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfferTest,
    testing::Values(OfferCase{"RepeatedColourInOrder", {2, 2, 5}, {2, 2, 2, 5, 5}, {0, 1, -1, 2, -1}},
                    OfferCase{"SpecialAndPlainAreDifferent", {3, 103}, {103, 103, 3}, {1, -1, 0}},
                    OfferCase{"SpecialNotIntoPlain", {4}, {104, 4}, {-1, 0}},
                    OfferCase{"EmptyTransporterTakesNothing", {}, {0}, {-1}}),
    [](const testing::TestParamInfo<OfferCase>& info) { return info.param.name; });

// --- boxes ---

TEST(CollectBoxesTest, CheckIsFullCountsLockedBoxesAsOccupied) {
    struct Case {
        Boxes boxes;
        bool full;
    };
    // Full means that no entry is Empty. One free box is enough to clear it, and a list without
    // boxes counts as full.
    for (const Case& c : {Case{{E, E, E, E, E}, false}, Case{{0, 1, 2, 3, E}, false}, Case{{E, L}, false},
                          Case{{L, L, L, L, L}, true}, Case{{L, 0, 1, 102, 3}, true}, Case{{}, true}}) {
        JamCollectModel model(MakeBoxes(c.boxes));
        EXPECT_EQ(model.CheckIsFull(), c.full) << testing::PrintToString(c.boxes);
    }
}

// Collect returns the index of the box it filled: here 5 goes to box 2, past the locked box and
// the occupied one, and 104 to box 3.
TEST(CollectBoxesTest, CollectFillsLeftmostEmptyBoxAndWarnsWhenNoneIsLeft) {
    auto boxes = MakeBoxes({L, 3, E, E});
    JamCollectModel model(boxes);
    EXPECT_EQ(model.Collect(5), 2);
    EXPECT_EQ(model.Collect(104), 3);
    EXPECT_EQ(*boxes, (Boxes{L, 3, 5, 104}));

    // Opened only now, so the single expected line must come from the call on the full row.
    LogCapture log;
    EXPECT_EQ(model.Collect(1), Error);
    EXPECT_EQ(*boxes, (Boxes{L, 3, 5, 104}));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[JamCollectModel] warning: full but not fail?"});
}

// The marker values must be refused even with boxes free; stored as rings, they would read as an
// empty or locked box. Each refusal logs one line.
TEST(CollectBoxesTest, NegativeIdIsNoRing) {
    auto boxes = MakeBoxes({E, E});
    JamCollectModel model(boxes);
    LogCapture log;
    EXPECT_EQ(model.Collect(E), Error);
    EXPECT_EQ(model.Collect(L), Error);
    EXPECT_EQ(*boxes, (Boxes{E, E}));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("error:"), std::string::npos);
}

TEST(CollectBoxesTest, BoxListIsSharedWithTheCaller) {
    auto boxes = MakeBoxes({1, 2, 3, 4, 5});
    JamCollectModel model(boxes);
    EXPECT_TRUE(model.CheckIsFull());

    (*boxes)[3] = E; // the collect area empties a box
    EXPECT_FALSE(model.CheckIsFull());
    EXPECT_EQ(model.Collect(0), 3);
    EXPECT_EQ((*boxes)[3], 0);

    model.AddNewBox(); // and sees the extra box
    EXPECT_EQ(boxes->size(), 6u);
    EXPECT_EQ(boxes->back(), E);
    EXPECT_EQ(model.GetBoxNum(), 6);
}

// --- targets ---

TEST(CollectTargetsTest, NewGameQueuesTargetsInOrder) {
    JamCollectModel model(MakeBoxes({E}));
    model.NewGame({{0, 1, 2}, {3, 4, 5}, {1, 1, 1}, {2, 2, 2}});
    EXPECT_EQ(model.CurrentTpId(0), (Target{0, 1, 2}));
    EXPECT_EQ(model.NextTpId(), (Target{3, 4, 5}));
    ASSERT_EQ(model.QueuedTargets().size(), 2u);
    EXPECT_EQ(model.QueuedTargets().front(), (Target{1, 1, 1}));
    EXPECT_TRUE(model.IsTpEmpty(1));
    // This returns the ring id wanted by the first open slot, not the slot's index; it is 0 here
    // because slot 0 wants ring 0.
    EXPECT_EQ(model.GetCurrentTpNullID(0), 0);

    // A second NewGame starts the queue afresh.
    model.NewGame({{5, 5, 5}});
    EXPECT_EQ(model.CurrentTpId(0), (Target{5, 5, 5}));
    EXPECT_TRUE(model.NextTpId().empty());
    EXPECT_TRUE(model.QueuedTargets().empty());
}

TEST(CollectTargetsTest, SingleTargetLevelHasNoNextTarget) {
    JamCollectModel model(MakeBoxes({E, E, E}));
    model.NewGame({{4, 4, 104}});
    EXPECT_EQ(model.CurrentTpId(0), (Target{4, 4, 104}));
    EXPECT_TRUE(model.NextTpId().empty());

    Load(model, 0, {4, 4, 104});
    // With no next target the departure still succeeds, and the transporter is left without a
    // target.
    EXPECT_TRUE(model.TryTransport(0));
    EXPECT_TRUE(model.IsTpEmpty(0)) << "nothing left to bring in";
}

// --- departures with one transporter ---

TEST(CollectDepartureTest, SingleTransporterWorksThroughTheLevel) {
    JamCollectModel model(MakeBoxes({E, E, E, E, E}));
    model.NewGame({{0, 1, 2}, {3, 3, 4}, {5}});

    EXPECT_FALSE(model.TryTransport(0)) << "not full yet";
    EXPECT_EQ(model.CurrentTpId(0), (Target{0, 1, 2}));
    EXPECT_EQ(model.NextTpId(), (Target{3, 3, 4}));

    Load(model, 0, {0, 1, 2});
    EXPECT_TRUE(model.TryTransport(0));
    EXPECT_EQ(model.CurrentTpId(0), (Target{3, 3, 4}));
    EXPECT_EQ(model.GetCurrentTpNullID(0), 3) << "the new target arrives with every slot open";
    EXPECT_TRUE(model.Transporter(0).isTransmission);
    EXPECT_EQ(model.NextTpId(), (Target{5}));

    // While the departure plays, even a full transporter does not leave again.
    Load(model, 0, {3, 3, 4});
    EXPECT_FALSE(model.TryTransport(0));
    EXPECT_EQ(model.NextTpId(), (Target{5}));

    // Clears the flag, after which the transporter filled above may leave.
    model.ResetTransporter(0, false);
    EXPECT_FALSE(model.Transporter(0).isTransmission);
    EXPECT_TRUE(model.TryTransport(0));
    EXPECT_EQ(model.CurrentTpId(0), (Target{5}));
    EXPECT_TRUE(model.NextTpId().empty());

    model.ResetTransporter(0, false);
    Load(model, 0, {5});
    EXPECT_TRUE(model.TryTransport(0));
    EXPECT_TRUE(model.IsTpEmpty(0));
    model.ResetTransporter(0, false);

    // An empty transporter counts as full, so it may "depart" and stays empty.
    EXPECT_TRUE(model.TryTransport(0));
    EXPECT_TRUE(model.IsTpEmpty(0));
    // -1 means that no slot is open.
    EXPECT_EQ(model.GetCurrentTpNullID(0), -1);
}

// --- the double transporter ---

TEST(CollectDoubleTransporterTest, OpeningMovesTheLoadRight) {
    JamCollectModel model(MakeBoxes({E, E, E, E, E}));
    model.NewGame({{0, 0, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
    Load(model, 0, {0});

    // Everything moves up one place: transporter 0's target and load go to 1, the next target 2 2
    // 2 goes to 0, and the queue's front 3 3 3 becomes next, leaving 4 4 4 queued.
    model.SetDoubleTransporter();
    EXPECT_EQ(model.CurrentTpId(1), (Target{0, 0, 1}));
    EXPECT_EQ(model.GetCurrentTpNullID(1), 0) << "slot 0 kept its ring, slot 1 still needs 0";
    int slot = -1;
    EXPECT_TRUE(model.CheckIsUpload(0, 1, slot));
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(model.CurrentTpId(0), (Target{2, 2, 2}));
    EXPECT_EQ(model.GetCurrentTpNullID(0), 2);
    EXPECT_EQ(model.NextTpId(), (Target{3, 3, 3}));
    EXPECT_EQ(model.QueuedTargets().size(), 1u);
}

TEST(CollectDoubleTransporterTest, RightDepartureTakesOverTheLeftLoad) {
    JamCollectModel model(MakeBoxes({E, E, E, E, E}));
    model.NewGame({{0, 0, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
    model.SetDoubleTransporter();
    Load(model, 0, {2});          // left: 2 _ _
    EXPECT_FALSE(model.TryTransport(1)) << "right is not full yet";
    Load(model, 1, {0, 0, 1});    // right: full

    // The right one leaves, the left target moves over with its one ring, next moves into the left
    // and the queue's front becomes next. Only the right one is marked as departing.
    EXPECT_TRUE(model.TryTransport(1));
    EXPECT_EQ(model.CurrentTpId(1), (Target{2, 2, 2}));
    int slot = -1;
    // The offer is how the test looks inside: slot 0 came over filled, so a 2 lands in slot 1. It
    // also really loads that ring.
    EXPECT_TRUE(model.CheckIsUpload(2, 1, slot));
    EXPECT_EQ(slot, 1) << "the partial load came along";
    EXPECT_TRUE(model.Transporter(1).isTransmission);
    EXPECT_FALSE(model.Transporter(0).isTransmission);
    EXPECT_EQ(model.CurrentTpId(0), (Target{3, 3, 3}));
    EXPECT_EQ(model.GetCurrentTpNullID(0), 3);
    EXPECT_EQ(model.NextTpId(), (Target{4, 4, 4}));
    EXPECT_TRUE(model.QueuedTargets().empty());

    // Arrival: the right one takes the left one's flag, which was clear.
    model.ResetTransporter(1, false);
    EXPECT_FALSE(model.Transporter(1).isTransmission);
    EXPECT_FALSE(model.Transporter(0).isTransmission);
}

TEST(CollectDoubleTransporterTest, DepartureFlagTravelsWithTheLoad) {
    JamCollectModel model(MakeBoxes({E, E, E, E, E}));
    model.NewGame({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
    model.SetDoubleTransporter(); // right 000, left 111, next 222

    Load(model, 0, {1, 1, 1});
    ASSERT_TRUE(model.TryTransport(0)); // left departs: left 222 (departing), next 333
    Load(model, 1, {0, 0, 0});
    // The left one is still departing at this point, so two departures overlap.
    ASSERT_TRUE(model.TryTransport(1)); // right departs: right takes 222, left 333, next 444
    EXPECT_EQ(model.CurrentTpId(1), (Target{2, 2, 2}));
    EXPECT_EQ(model.CurrentTpId(0), (Target{3, 3, 3}));
    EXPECT_TRUE(model.Transporter(0).isTransmission);

    // The load with the flag moved right, so the flag moves right too.
    model.ResetTransporter(1, false);
    EXPECT_TRUE(model.Transporter(1).isTransmission);
    EXPECT_FALSE(model.Transporter(0).isTransmission);

    // Last of the pair: just clear it, then empty that transporter.
    model.ResetTransporter(1, true);
    EXPECT_FALSE(model.Transporter(1).isTransmission);
    model.Clear(1);
    EXPECT_TRUE(model.IsTpEmpty(1));
    EXPECT_FALSE(model.IsTpEmpty(0));
}

TEST(CollectDoubleTransporterTest, RightDepartureWithoutNextTargetOnlyPops) {
    JamCollectModel model(MakeBoxes({E, E, E}));
    // An empty target between two real ones leaves the next place empty with one still queued.
    model.NewGame({{0, 0, 0}, {1, 1, 1}, {}, {2, 2, 2}});
    model.SetDoubleTransporter(); // right 000, left 111, next none, queue [222]
    ASSERT_TRUE(model.NextTpId().empty());
    Load(model, 1, {0, 0, 0});
    Load(model, 0, {1});

    // Returns true although the right one neither leaves nor gets flagged: it keeps its target and
    // full load, and only the queue's front moves into the next place.
    EXPECT_TRUE(model.TryTransport(1));
    EXPECT_EQ(model.CurrentTpId(1), (Target{0, 0, 0}));
    EXPECT_TRUE(model.Transporter(1).IsFull());
    EXPECT_FALSE(model.Transporter(1).isTransmission);
    EXPECT_EQ(model.CurrentTpId(0), (Target{1, 1, 1}));
    EXPECT_EQ(model.GetCurrentTpNullID(0), 1);
    // GetNullIndex gives the first open slot that wants the id; slot 0 holds the loaded 1, so the
    // answer is 1.
    EXPECT_EQ(model.Transporter(0).GetNullIndex(1), 1) << "left keeps its load";
    EXPECT_EQ(model.NextTpId(), (Target{2, 2, 2}));
    EXPECT_TRUE(model.QueuedTargets().empty());
}

// --- bad input ---

TEST(CollectBadInputTest, UnknownTransporterIsRefusedWithAnError) {
    auto boxes = MakeBoxes({1, E});
    JamCollectModel model(boxes);
    model.NewGame({{1, 2, 3}, {4, 5, 0}});
    LogCapture log;

    int slot = 7;
    EXPECT_FALSE(model.CheckIsUpload(1, -1, slot));
    // Outputs are reset on the error path too: the slot becomes -1 here, and both lists come back
    // empty below.
    EXPECT_EQ(slot, -1);
    std::vector<int> indexes{1};
    std::vector<int> slots{1};
    EXPECT_FALSE(model.TryUpload(indexes, slots, 2));
    EXPECT_TRUE(indexes.empty());
    EXPECT_TRUE(slots.empty());
    EXPECT_FALSE(model.TryTransport(2));
    model.ResetTransporter(-1, false);
    model.Clear(5);
    // Queries with an unknown index answer as if for an empty transporter.
    EXPECT_TRUE(model.IsTpEmpty(2));
    EXPECT_TRUE(model.CurrentTpId(2).empty());
    EXPECT_EQ(model.GetCurrentTpNullID(2), -1);

    EXPECT_EQ(*boxes, (Boxes{1, E}));
    EXPECT_EQ(model.CurrentTpId(0), (Target{1, 2, 3}));
    EXPECT_EQ(model.NextTpId(), (Target{4, 5, 0}));
    // One line for each of the eight calls with a bad index, queries included. Entry 2 belongs to
    // the third call, TryTransport.
    ASSERT_EQ(log.Lines().size(), 8u);
    EXPECT_EQ(log.Lines()[2], "[JamCollectModel] error: TryTransport: no transporter 2");
}

TEST(CollectBadInputTest, MissingBoxListBecomesEmpty) {
    // Must exist before the model, so that anything logged during construction is caught.
    LogCapture log;
    JamCollectModel model(nullptr);
    EXPECT_EQ(model.GetBoxNum(), 0);
    EXPECT_EQ(model.Collect(1), Error);
    // The model has a list of its own in place of the null one, so a box can still be added and
    // then filled at index 0.
    model.AddNewBox();
    EXPECT_EQ(model.Collect(1), 0);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("error:"), std::string::npos);
}

} // namespace
