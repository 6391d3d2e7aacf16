// The box sweep against single shapes, where the first touch can be worked out by hand: a turned
// box meets with a corner, a box slides past an edge it only grazes, a sphere is met by a face, by an
// edge or not at all.
#include "engine/physics/BoxSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace engine::shape_queries {
namespace {

constexpr double kEps = 1e-9;

SweptBox Box(glm::dvec3 centre, glm::dvec3 half, glm::dvec3 motion, double turnDegrees = 0.0) {
    SweptBox box;
    box.centre = centre;
    box.halfExtents = half;
    box.motion = motion;
    box.axes = glm::mat3_cast(glm::angleAxis(glm::radians(turnDegrees), glm::dvec3(0, 0, 1)));
    return box;
}

// A wall across the x axis at x = 3: two triangles from y = -1 to 1, z = -1 to 1.
std::optional<SweepContact> AgainstWall(const SweptBox& box) {
    const glm::dvec3 a(3, -1, -1), b(3, 1, -1), c(3, 1, 1), d(3, -1, 1);
    auto first = SweepBoxTriangle(box, a, b, c);
    auto second = SweepBoxTriangle(box, a, c, d);
    if (!first || (second && second->enter < first->enter)) return second;
    return first;
}

TEST(BoxSweep, TrianglesAreMetByTheFaceOrCornerThatLeads) {
    struct Case {
        std::string what;
        SweptBox box;
        std::optional<double> enter;  // none: never touches
    } cases[] = {
        {"face first", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {10, 0, 0}), 0.25},
        // Turned 45 degrees, the box leads with an edge half a diagonal ahead of its centre.
        {"corner first", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {10, 0, 0}, 45.0), (3.0 - std::sqrt(0.5)) / 10.0},
        {"stops short", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {2, 0, 0}), std::nullopt},
        {"exactly reaches", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {2.5, 0, 0}), 1.0},
        {"moving away", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {-10, 0, 0}), std::nullopt},
        // Passing beside the wall's end, its top face level with the wall's top edge: closed, so touched.
        {"grazes the edge", Box({3, 1.5, 0}, {0.5, 0.5, 0.5}, {0, 0, 0.1}), -1.0},
        {"beside it", Box({3, 1.6, 0}, {0.5, 0.5, 0.5}, {0, 0, 10}), std::nullopt},
        {"overlaps at the start", Box({2.8, 0, 0}, {0.5, 0.5, 0.5}, {10, 0, 0}), -1.0},
        {"slides along it", Box({0, 3, 0}, {0.5, 0.5, 0.5}, {0, -10, 0}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto contact = AgainstWall(c.box);
        ASSERT_EQ(contact.has_value(), c.enter.has_value());
        if (!contact) continue;
        if (*c.enter < 0) {
            EXPECT_LE(contact->enter, 0.0);
            continue;
        }
        EXPECT_NEAR(contact->enter, *c.enter, kEps);
        EXPECT_NEAR(contact->normal.x, -1.0, kEps) << "the wall faces the box";
    }
}

TEST(BoxSweep, TheContactPointIsTheMiddleOfWhatTheLeadingFaceTouches) {
    // A thin box moving +x meets the wall with its whole front face: the point is that face's middle.
    const SweptBox box = Box({0, 0.25, 0}, {0.01, 0.5, 0.2}, {10, 0, 0});
    const auto contact = AgainstWall(box);
    ASSERT_TRUE(contact);
    const glm::dvec3 p = BoxTriangleContactPoint(box, contact->enter, {3, -1, -1}, {3, 1, -1}, {3, 1, 1});
    EXPECT_NEAR(p.x, 3.0, 1e-6);
    EXPECT_NEAR(p.z, 0.0, 1e-6);
    // That triangle holds the part of the face where y >= z: its middle lies above the face's.
    EXPECT_GT(p.y, 0.25);
    EXPECT_LE(p.y, 0.75 + 1e-6);
}

TEST(BoxSweep, TheQuickFilterNeverTurnsAwayATriangleThatIsTouched) {
    // Random turned boxes and triangles around them; the filter may let misses through, never drop a touch.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> coord(-2.0, 2.0), size(0.01, 0.6), turn(0.0, 360.0);
    int touched = 0, dropped = 0, rejected = 0;
    for (int i = 0; i < 20000; ++i) {
        SweptBox box = Box({coord(random), coord(random), coord(random)}, {size(random), size(random), size(random)},
                           {coord(random), coord(random), 0.3 * coord(random)}, turn(random));
        const glm::dvec3 a(coord(random), coord(random), coord(random));
        const glm::dvec3 b = a + glm::dvec3(coord(random), coord(random), coord(random)) * 0.3;
        const glm::dvec3 c = a + glm::dvec3(coord(random), coord(random), coord(random)) * 0.3;
        const bool touches = SweepBoxTriangle(box, a, b, c).has_value();
        const bool may = SweepFilter(box).MayTouch(a, b, c);
        touched += touches;
        dropped += touches && !may;
        rejected += !may;
    }
    EXPECT_GT(touched, 100) << "the cases must include touches";
    EXPECT_GT(rejected, 1000) << "and the filter must turn some triangles away, or it filters nothing";
    EXPECT_EQ(dropped, 0);
}

TEST(BoxSweep, BoxesMeetAlongTheAxisThatSeparatesThemLast) {
    const glm::dmat3 still(1.0);
    struct Case {
        std::string what;
        SweptBox box;
        glm::dvec3 centre;
        std::optional<double> enter;
    } cases[] = {
        {"face to face", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {4, 0, 0}), {3, 0, 0}, 0.5},
        {"passes above", Box({0, 1.2, 0}, {0.5, 0.5, 0.5}, {4, 0, 0}), {3, 0, 0}, std::nullopt},
        {"turned, corner first", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {4, 0, 0}, 45.0), {3, 0, 0}, (2.5 - std::sqrt(0.5)) / 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto contact = SweepBoxBox(c.box, c.centre, still, {0.5, 0.5, 0.5});
        ASSERT_EQ(contact.has_value(), c.enter.has_value());
        if (contact) EXPECT_NEAR(contact->enter, *c.enter, kEps);
    }
}

TEST(BoxSweep, SpheresAreMetByAFaceAnEdgeOrNotAtAll) {
    struct Case {
        std::string what;
        SweptBox box;
        glm::dvec3 centre;
        std::optional<double> enter;
        glm::dvec3 normal{0.0};  // of the sphere where it is met, facing the box
    } cases[] = {
        {"by the front face", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {10, 0, 0}), {5, 0, 0}, 0.4, {-1, 0, 0}},
        // Off the box's top front edge: 0.3 above it, the sphere is touched once the edge is 0.4 short.
        {"by an edge", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {10, 0, 0}), {5, 0.5 + 0.3, 0}, (5 - 0.5 - 0.4) / 10.0,
         {-0.8, -0.6, 0}},
        {"missed", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {10, 0, 0}), {5, 1.01, 0}, std::nullopt},
        {"out of reach", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {1, 0, 0}), {5, 0, 0}, std::nullopt},
        {"touching at the start", Box({0, 0, 0}, {0.5, 0.5, 0.5}, {10, 0, 0}), {0, 0.9, 0}, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto contact = SweepBoxSphere(c.box, c.centre, 0.5);
        ASSERT_EQ(contact.has_value(), c.enter.has_value());
        if (!contact) continue;
        if (*c.enter < 0) {
            EXPECT_LE(contact->enter, 0.0);
            continue;
        }
        EXPECT_NEAR(contact->enter, *c.enter, 1e-9);
        EXPECT_NEAR(contact->normal.x, c.normal.x, 1e-9);
        EXPECT_NEAR(contact->normal.y, c.normal.y, 1e-9);
    }
}

}  // namespace
}  // namespace engine::shape_queries
