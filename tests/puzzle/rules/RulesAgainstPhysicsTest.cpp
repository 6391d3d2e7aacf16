// The pull rules against the physics sweep they replaced: every shipped level is built on the real
// board, and at its start and at every state of random plays (pulls the rules release, tapped on the
// screen) each pin's pull is decided both ways. Same top ring, same covering ring, same blocker, and
// the stop point of the sliding disc within 0.001 along its slide and in depth. The first ten levels
// (the boards the rules were measured on) get three long plays, the later ones one shorter play each:
// under the sanitizers three long plays of all 64 take minutes.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "engine/core/Random.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/tools/StageBoard.h"

#include <cstdio>
#include <random>

namespace boardtest {
namespace {

using board_rules::Board;
using board_rules::PullKind;

class RulesAgainstPhysics : public BoardTest {
protected:
    int IndexOf(const LineControlScript* ring) const {
        if (!ring) return -1;
        int index = -1;
        return std::sscanf(ring->gameObject().name().c_str(), "ring%d", &index) == 1 ? index : -2;
    }

    // Each pin's pull, decided by the rules and by the live board with its physics sweep.
    void CompareEveryPin(const Board& rules, const std::string& where) {
        for (int i = 0; i < rules.PinCount(); ++i) {
            SCOPED_TRACE(where + ", pin " + std::to_string(i));
            const auto outcome = rules.Decide({i});
            // A lock or a closed lid keeps the tap off the pin: no ring moves, so there is nothing to sweep.
            if (outcome.kind == PullKind::Shut) {
                ++shut;
                continue;
            }
            PointControlScript* pin = PinAt(i);
            LineControlScript* top = nullptr;
            CableNode* disc = nullptr;
            if (pin) pin->GetTheHighestPut(top, disc);
            ASSERT_EQ(IndexOf(top), outcome.ring);
            if (!top) continue;
            ++compared;

            LineControlScript* covering = nullptr;
            for (PointControlScript* holder : top->GetAllPointControl()) {
                LineControlScript* t = nullptr;
                CableNode* d = nullptr;
                holder->GetTheHighestPut(t, d);
                if (t && t->mPinPutLevel > top->mPinPutLevel) {
                    covering = t;
                    break;
                }
            }
            EXPECT_EQ(IndexOf(covering), outcome.coveringRing);
            EXPECT_EQ(covering != nullptr, outcome.kind == PullKind::Refused);
            if (covering) {
                ++refused;
                continue;
            }

            const auto& discs = top->GetActiveDiscList();
            const auto at = std::find_if(discs.begin(), discs.end(), [&](const Ref<CableNode>& d) { return d.Get() == disc; });
            ASSERT_NE(at, discs.end());
            Vector3 stop(0.f);
            LineControlScript* blocker = nullptr;
            const bool blocked = top->CheckMoveHinder(static_cast<int>(at - discs.begin()), stop, blocker);
            CameraHandler::InputStop = false;
            EXPECT_EQ(blocked, outcome.kind == PullKind::Blocked);
            EXPECT_EQ(IndexOf(blocker), outcome.blocker);
            // Along the slide and in depth the two agree to 0.001. Across it they may not: where a band
            // runs square to the slide it meets the whole front face of the thin sweep box at once, over
            // two of its triangles; both take the middle of the part of one triangle that the face
            // touches, but the collision world meets the triangles in its tree's order and the rules in
            // the band's, so the two points lie on the face, at most its width apart.
            const Vector3 from = disc->transform().position();
            const Vector3 way = outcome.stop - from;
            const Vector2 along = glm::length(Vector2(way)) > 0.f ? glm::normalize(Vector2(way)) : Vector2(1.f, 0.f);
            const Vector3 miss = stop - outcome.stop;
            const float lengthwise = std::fabs(glm::dot(Vector2(miss), along));
            const float across = std::fabs(along.x * miss.y - along.y * miss.x);
            const auto where3 = [](const Vector3& v) {
                return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
            };
            EXPECT_LE(lengthwise, 0.001f) << "physics stops at " << where3(stop) << ", the rules at " << where3(outcome.stop);
            EXPECT_LE(std::fabs(miss.z), 0.001f) << "physics stops at " << where3(stop) << ", the rules at " << where3(outcome.stop);
            EXPECT_LE(across, 2.f * (board_rules::SweepHalfExtents.x + board_rules::SweepContactSlop) + 0.001f)
                << "physics stops at " << where3(stop) << ", the rules at " << where3(outcome.stop);
            worstAlong = std::max(worstAlong, lengthwise);
            worstAcross = std::max(worstAcross, across);
            if (blocked) ++blockedCount;
        }
    }

    // Levels first..last, each at its start and along `plays` random plays of up to `pulls` pulls.
    void ComparePlays(int first, int last, unsigned plays, int pulls) {
        int levels = 0;
        for (int number = first; number <= last; ++number) {
            const auto path = std::filesystem::path(KNOTWELL_RESOURCES_DIR) / "TextFile" /
                              (LevelFile::FileNameForNumber(number) + ".bytes");
            if (!std::filesystem::exists(path)) continue;
            std::ifstream in(path, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            auto decoded = LevelFile::Decode(bytes);
            ASSERT_TRUE(decoded.Ok()) << path << ": " << decoded.ErrorMessage();
            StageData level = decoded.Value();
            // The sweep decides how rings slide, not what locks and lids allow: the board here is built
            // without its elements, so the rules go without them too.
            level.mElements.reset();
            ++levels;

            for (unsigned seed = 1; seed <= plays; ++seed) {
                SCOPED_TRACE("file " + std::to_string(number) + ", play " + std::to_string(seed));
                engine.Clear();
                WriteLevel(1, level);
                Build(1);
                Board rules = BoardFromStage(level);
                CompareEveryPin(rules, "start");
                if (HasFatalFailure()) return;

                std::mt19937 random(seed * 7919u + static_cast<unsigned>(number));
                for (int step = 0; step < pulls; ++step) {
                    std::vector<int> free;
                    for (int i = 0; i < rules.PinCount(); ++i) {
                        if (rules.Decide({i}).kind == PullKind::Released) free.push_back(i);
                    }
                    if (free.empty()) break;
                    const int pin = free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(random)];
                    const auto outcome = rules.Apply({pin});
                    LineControlScript* ring = RingAt(outcome.ring);
                    TapPin(pin);
                    Settle();
                    ASSERT_FALSE(PinAt(pin)->HoldsRing(*ring)) << "the live board kept ring " << outcome.ring << " on pin " << pin;
                    EXPECT_EQ(ring->isFinish, outcome.ringLeaves);
                    EXPECT_EQ(OnBoard(), rules.RingsLeft());
                    CompareEveryPin(rules, "after pulling pin " + std::to_string(pin));
                    if (HasFatalFailure()) return;
                }
            }
        }
        ASSERT_GT(levels, 0) << "no level files under " << KNOTWELL_RESOURCES_DIR << "/TextFile";
        // The levels exercise every kind of answer, or this comparison would prove little.
        EXPECT_GT(refused, 0);
        EXPECT_GT(blockedCount, 0);
        std::printf("compared %d pulls on %d levels: %d refused, %d blocked (%d taps on shut pins left out); stop "
                    "points apart at most %.6f along the slide, %.6f across it\n",
                    compared, levels, refused, blockedCount, shut, worstAlong, worstAcross);
    }

    int compared = 0;
    int refused = 0;
    int blockedCount = 0;
    int shut = 0;
    float worstAlong = 0.f;
    float worstAcross = 0.f;
};

TEST_F(RulesAgainstPhysics, TheFirstTenShippedLevelsAtTheirStartAndAlongThreeLongPlays) { ComparePlays(1, 10, 3, 60); }

TEST_F(RulesAgainstPhysics, EveryLaterShippedLevelAtItsStartAndAlongOnePlay) { ComparePlays(11, 64, 1, 5); }

}  // namespace
}  // namespace boardtest
