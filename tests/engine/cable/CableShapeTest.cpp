#include "engine/cable/CableShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

CableBody Disc(float x, float y, float r, float z = 0.f) {
    CableBody b;
    b.position = {x, y, z};
    b.radius = r;
    return b;
}

CableBody Point(float x, float y, float z = 0.f) { return Disc(x, y, 0.f, z); }

CableBody TurnedOver(CableBody b) {
    b.rotation = glm::angleAxis(kPi, Vector3(1.f, 0.f, 0.f));
    return b;
}

// The ring's middle point on the edge from a to b: halfway, pushed off the centre line by r to the left.
CableBody MiddlePoint(const CableBody& a, const CableBody& b, float r) {
    const Vector3 d = b.position - a.position;
    const Vector3 n = glm::normalize(glm::cross(d, Vector3(0.f, 0.f, 1.f)));
    CableBody point;
    point.position = a.position + 0.5f * d - r * n;
    return point;
}

float PolylineLength(const std::vector<Vector3>& path) {
    float length = 0.f;
    for (std::size_t i = 0; i < path.size(); ++i) length += glm::length(path[(i + 1) % path.size()] - path[i]);
    return length;
}

// How many times the closed path goes round a point of the board plane (signed).
int WindingNumber(const std::vector<Vector3>& path, Vector2 c) {
    float total = 0.f;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Vector2 a = Vector2(path[i]) - c;
        const Vector2 b = Vector2(path[(i + 1) % path.size()]) - c;
        total += std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b));
    }
    return static_cast<int>(std::lround(total / (2.f * kPi)));
}

float NearestDistance(const std::vector<Vector3>& path, Vector2 c) {
    float best = 1e30f;
    for (const Vector3& p : path) best = std::min(best, glm::length(Vector2(p) - c));
    return best;
}

// The band wraps every disc: it never cuts into one (beyond the chord sag of the sampled arcs) and
// touches each, and the sampled polyline agrees with the computed length.
void ExpectTautAround(const CableShape& cable, const std::vector<CableBody>& bodies) {
    const std::vector<Vector3>& path = cable.Path();
    ASSERT_FALSE(path.empty());
    for (const CableBody& b : bodies) {
        if (b.radius <= 0.f) continue;
        const float nearest = NearestDistance(path, Vector2(b.position));
        EXPECT_GT(nearest, b.radius * 0.99f) << "band cuts into the disc at " << b.position.x << "," << b.position.y;
        EXPECT_LT(nearest, b.radius * 1.001f) << "band misses the disc at " << b.position.x << "," << b.position.y;
    }
    EXPECT_NEAR(PolylineLength(path), cable.Length(), cable.Length() * 0.01f);
}

CableShape Built(const std::vector<CableBody>& bodies) {
    CableShape cable;
    cable.SetLinks(bodies);
    EXPECT_TRUE(cable.Setup()) << cable.LastError();
    return cable;
}

TEST(CableShape, TwoDiscsMakeAStadium) {
    struct Case {
        float distance, radius;
    };
    for (const Case c : {Case{2.f, 0.192f}, Case{0.5f, 0.192f}, Case{7.f, 0.5f}, Case{1.f, 0.f}}) {
        SCOPED_TRACE("d=" + std::to_string(c.distance) + " r=" + std::to_string(c.radius));
        const std::vector<CableBody> bodies = {Disc(1.f, 2.f, c.radius),
                                               Disc(1.f + c.distance * 0.6f, 2.f + c.distance * 0.8f, c.radius)};
        const CableShape cable = Built(bodies);
        EXPECT_NEAR(cable.Length(), 2.f * c.distance + 2.f * kPi * c.radius, 1e-4f);
        EXPECT_EQ(cable.WrapSense(0), cable.WrapSense(1));
        ExpectTautAround(cable, bodies);
    }
}

TEST(CableShape, TriangleOfDiscsIsPerimeterPlusOneTurn) {
    const float r = 0.192f;
    const Vector2 a(0.f, 0.f), b(3.f, 0.f), c(1.f, 2.5f);
    const float perimeter = glm::length(b - a) + glm::length(c - b) + glm::length(a - c);
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        std::vector<CableBody> bodies = {Disc(a.x, a.y, r), Disc(b.x, b.y, r), Disc(c.x, c.y, r)};
        if (clockwise) std::swap(bodies[1], bodies[2]);
        const CableShape cable = Built(bodies);
        EXPECT_NEAR(cable.Length(), perimeter + 2.f * kPi * r, 1e-4f);
        for (const CableBody& body : bodies)
            EXPECT_EQ(std::abs(WindingNumber(cable.Path(), Vector2(body.position))), 1);
        ExpectTautAround(cable, bodies);
    }
}

TEST(CableShape, DiscsOfDifferentSizesUseOuterTangents) {
    // Belt round two pulleys: 2*sqrt(d^2 - (R-r)^2) + R*(pi + 2b) + r*(pi - 2b), sin b = (R-r)/d.
    const float d = 3.f, big = 1.f, small = 0.25f;
    const float beta = std::asin((big - small) / d);
    const std::vector<CableBody> bodies = {Disc(0.f, 0.f, big), Disc(d, 0.f, small)};
    const CableShape cable = Built(bodies);
    EXPECT_NEAR(
        cable.Length(),
        2.f * std::sqrt(d * d - (big - small) * (big - small)) + big * (kPi + 2.f * beta) + small * (kPi - 2.f * beta),
        1e-4f);
    ExpectTautAround(cable, bodies);
}

TEST(CableShape, RingWithMiddlePointsKeepsTheStadiumLength) {
    // The ring puts a radius-less point halfway along each edge, offset by the disc radius; going round
    // clockwise those points sit on the band's straight runs and change nothing.
    const float r = 0.192f;
    const CableBody d0 = Disc(0.f, 0.f, r), d1 = Disc(2.f, 0.f, r);
    const std::vector<CableBody> bodies = {d0, MiddlePoint(d0, d1, r), d1, MiddlePoint(d1, d0, r)};
    const CableShape cable = Built(bodies);
    EXPECT_NEAR(cable.Length(), 2.f * 2.f + 2.f * kPi * r, 1e-4f);
    ExpectTautAround(cable, bodies);

    const CableBody t0 = Disc(0.f, 0.f, r), t1 = Disc(1.f, 2.5f, r), t2 = Disc(3.f, 0.f, r);  // clockwise
    const std::vector<CableBody> triangle = {t0, MiddlePoint(t0, t1, r), t1, MiddlePoint(t1, t2, r),
                                             t2, MiddlePoint(t2, t0, r)};
    const float perimeter = glm::length(t1.position - t0.position) + glm::length(t2.position - t1.position) +
                            glm::length(t0.position - t2.position);
    EXPECT_NEAR(Built(triangle).Length(), perimeter + 2.f * kPi * r, 1e-4f);
}

TEST(CableShape, ConcaveDiscIsWrappedFromInside) {
    // A dart: the disc at (2, 1) lies inside the hull of the other three.
    const float r = 0.192f;
    const std::vector<CableBody> bodies = {Disc(0.f, 0.f, r), Disc(2.f, 1.f, r), Disc(4.f, 0.f, r), Disc(2.f, 4.f, r)};
    const CableShape cable = Built(bodies);
    EXPECT_EQ(cable.WrapSense(0), 1);
    EXPECT_EQ(cable.WrapSense(1), -1);
    EXPECT_EQ(cable.WrapSense(2), 1);
    EXPECT_EQ(cable.WrapSense(3), 1);
    // Convex discs are inside the band, the concave one outside it (the band passes over its inner side).
    EXPECT_EQ(WindingNumber(cable.Path(), {0.f, 0.f}), 1);
    EXPECT_EQ(WindingNumber(cable.Path(), {2.f, 1.f}), 0);
    EXPECT_EQ(WindingNumber(cable.Path(), {4.f, 0.f}), 1);
    EXPECT_EQ(WindingNumber(cable.Path(), {2.f, 4.f}), 1);
    ExpectTautAround(cable, bodies);
    // Reaching in to the concave disc costs length over the band round the other three alone.
    CableShape convex;
    convex.SetLinks({Disc(0.f, 0.f, r), Disc(4.f, 0.f, r), Disc(2.f, 4.f, r)});
    ASSERT_TRUE(convex.Setup());
    EXPECT_GT(cable.Length(), convex.Length());
}

TEST(CableShape, TurnedOverDiscCrossesTheBand) {
    // A disc whose axis faces the viewer is rolled the other way: two equal discs give a crossed belt,
    // 2*sqrt(d^2 - 4r^2) + 2r*(pi + 2b) with sin b = 2r/d. A tilt short of turning over changes nothing.
    const float d = 2.f, r = 0.3f;
    const float beta = std::asin(2.f * r / d);
    CableBody tilted = Disc(d, 0.f, r);
    tilted.rotation = glm::angleAxis(-75.f * Deg2Rad, Vector3(1.f, 0.f, 0.f));
    struct Case {
        const char* name;
        CableBody second;
        float expected;
        bool crossed;
    };
    for (const Case& c : {Case{"turned over", TurnedOver(Disc(d, 0.f, r)),
                               2.f * std::sqrt(d * d - 4.f * r * r) + 2.f * r * (kPi + 2.f * beta), true},
                          Case{"tilted 75 degrees", tilted, 2.f * d + 2.f * kPi * r, false}}) {
        SCOPED_TRACE(c.name);
        const std::vector<CableBody> bodies = {Disc(0.f, 0.f, r), c.second};
        const CableShape cable = Built(bodies);
        EXPECT_NEAR(cable.Length(), c.expected, 1e-4f);
        EXPECT_EQ(cable.WrapSense(0) != cable.WrapSense(1), c.crossed);
        ExpectTautAround(cable, bodies);
        // Crossed runs meet between the discs: their ends swap sides of the centre line.
        ASSERT_EQ(cable.Segments().size(), 2u);
        const CableSegment& run = cable.Segments()[0];
        EXPECT_EQ(run.start.y * run.end.y < 0.f, c.crossed);
    }
}

TEST(CableShape, UpdateLengthFollowsBodiesButKeepsWrapSides) {
    const float r = 0.192f;
    CableShape cable;
    cable.SetLinks({Disc(0.f, 0.f, r), Disc(2.f, 1.f, r), Disc(4.f, 0.f, r), Disc(2.f, 4.f, r)});
    ASSERT_TRUE(cable.Setup());
    ASSERT_EQ(cable.WrapSense(1), -1);

    // Stretching the loop: the length follows at once.
    ASSERT_TRUE(cable.SetLink(3, Disc(2.f, 6.f, r)));
    const float before = cable.Length();
    ASSERT_TRUE(cable.UpdateLength());
    EXPECT_GT(cable.Length(), before + 3.f);

    // The concave pin moves out past its neighbours: the band stays hooked on the side it was on until
    // the next set-up chooses again.
    ASSERT_TRUE(cable.SetLink(1, Disc(2.f, -1.f, r)));
    ASSERT_TRUE(cable.UpdateLength());
    EXPECT_EQ(cable.WrapSense(1), -1);
    ASSERT_TRUE(cable.Setup());
    EXPECT_EQ(cable.WrapSense(1), 1);

    // Turning a disc over takes effect on the next update without a new set-up (the editor preview).
    ASSERT_TRUE(cable.SetLink(0, TurnedOver(Disc(0.f, 0.f, r))));
    ASSERT_TRUE(cable.UpdateLength());
    EXPECT_EQ(cable.WrapSense(0), -1);

    // Links added since the set-up: the update sets up again rather than read stale sides.
    cable.AddLink(Disc(-1.f, 2.f, r));
    ASSERT_TRUE(cable.UpdateLength());
    EXPECT_NE(cable.WrapSense(4), 0);
    EXPECT_FALSE(cable.SetLink(9, Disc(0.f, 0.f, r)));
    EXPECT_EQ(cable.GetLink(9), nullptr);
}

TEST(CableShape, BandLiesAtTheDepthOfItsBodies) {
    const float r = 0.192f;
    const CableShape flat = Built({Disc(0.f, 0.f, r, -0.2f), Disc(2.f, 0.f, r, -0.2f)});
    for (const Vector3& p : flat.Path()) EXPECT_FLOAT_EQ(p.z, -0.2f);

    // A middle point lifted toward the viewer pulls the runs next to it; arcs stay on their discs.
    const CableShape lifted =
        Built({Disc(0.f, 0.f, r, 0.f), Point(1.f, 0.192f, -0.3f), Disc(2.f, 0.f, r, 0.f), Point(1.f, -0.192f, 0.f)});
    float nearest = 0.f;
    for (const Vector3& p : lifted.Path()) {
        EXPECT_GE(p.z, -0.3f - 1e-6f);
        EXPECT_LE(p.z, 1e-6f);
        nearest = std::min(nearest, p.z);
    }
    EXPECT_FLOAT_EQ(nearest, -0.3f);
}

TEST(CableShape, ArcsAreSampledWithinTheArcStep) {
    for (float step : {10.f, 3.f}) {
        CableShape cable;
        cable.SetArcStep(step);
        cable.SetLinks({Disc(0.f, 0.f, 1.f), Disc(5.f, 0.f, 1.f)});
        ASSERT_TRUE(cable.Setup());
        int arcSamples = 0;
        const std::vector<Vector3>& path = cable.Path();
        for (std::size_t i = 0; i < path.size(); ++i) {
            const Vector3 a = path[i], b = path[(i + 1) % path.size()];
            for (float cx : {0.f, 5.f}) {
                const Vector2 ca = Vector2(a) - Vector2(cx, 0.f), cb = Vector2(b) - Vector2(cx, 0.f);
                if (std::fabs(glm::length(ca) - 1.f) > 1e-4f || std::fabs(glm::length(cb) - 1.f) > 1e-4f) continue;
                ++arcSamples;
                const float angle = std::acos(std::clamp(glm::dot(ca, cb), -1.f, 1.f)) * Rad2Deg;
                EXPECT_LE(angle, step + 1e-2f);
            }
        }
        EXPECT_GE(arcSamples, static_cast<int>(2.f * 180.f / step));
    }
}

TEST(CableShape, DegenerateLoopsStayFinite) {
    const float r = 0.192f;
    struct Case {
        const char* name;
        std::vector<CableBody> bodies;
        float expected;
    };
    const std::vector<Case> cases = {
        {"coincident discs", {Disc(1.f, 1.f, r), Disc(1.f, 1.f, r)}, 2.f * kPi * r},
        {"all coincident with a point", {Disc(1.f, 1.f, r), Point(1.f, 1.f), Disc(1.f, 1.f, r)}, 2.f * kPi * r},
        {"nearly coincident discs", {Disc(1.f, 1.f, r), Disc(1.f + 1e-4f, 1.f, r)}, 2.f * kPi * r + 2e-4f},
        {"first body repeated to close",
         {Disc(0.f, 0.f, r), Disc(2.f, 0.f, r), Disc(0.f, 0.f, r)},
         4.f + 2.f * kPi * r},
        {"one disc", {Disc(3.f, 0.f, r)}, 2.f * kPi * r},
        {"one point", {Point(3.f, 0.f)}, 0.f},
        {"two points", {Point(0.f, 0.f), Point(0.f, 1.5f)}, 3.f},
        {"three points", {Point(0.f, 0.f), Point(3.f, 0.f), Point(0.f, 4.f)}, 12.f},
        {"collinear discs", {Disc(0.f, 0.f, r), Disc(1.f, 0.f, r), Disc(2.f, 0.f, r)}, 4.f + 2.f * kPi * r},
        {"disc inside a larger one", {Disc(0.f, 0.f, 1.f), Disc(0.2f, 0.f, 0.3f)}, -1.f},
        {"crossed discs overlapping", {Disc(0.f, 0.f, r), TurnedOver(Disc(0.1f, 0.f, r))}, -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CableShape cable = Built(c.bodies);
        EXPECT_TRUE(std::isfinite(cable.Length()));
        if (c.expected >= 0.f) {
            EXPECT_NEAR(cable.Length(), c.expected, 1e-4f);
        }
        EXPECT_FALSE(cable.Path().empty());
        for (const Vector3& p : cable.Path())
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        const CableMesh mesh = cable.BuildMesh(0.1f, 0.02f);
        for (const Vector3& v : mesh.vertices)
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
}

TEST(CableShape, DiscsOnAStraightRunAreNotWrappedByFloatNoise) {
    // Discs on one line at odd angles: rounding puts the middle ones a hair off the line, on either
    // side. The band must still run straight past them, not hook round them or loop once more.
    const float r = 0.192f;
    unsigned seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 6.f - 3.f;
    };
    for (int k = 0; k < 300; ++k) {
        const Vector2 origin(next(), next()), step(next(), next());
        if (glm::length(step) < 0.2f) continue;
        std::vector<CableBody> bodies;
        for (float t : {0.f, 0.45f + 0.1f * next(), 1.1f, 1.9f})
            bodies.push_back(Disc(origin.x + t * step.x, origin.y + t * step.y, r));
        const CableShape cable = Built(bodies);
        ASSERT_NEAR(cable.Length(), 2.f * 1.9f * glm::length(step) + 2.f * kPi * r, 1e-3f) << "case " << k;
    }
}

TEST(CableShape, BadLinksAreRefused) {
    struct Case {
        const char* name;
        std::vector<CableBody> bodies;
    };
    const float nan = std::nanf("");
    const std::vector<Case> cases = {
        {"no links", {}},
        {"position not a number", {Disc(0.f, 0.f, 0.1f), Disc(nan, 0.f, 0.1f)}},
        {"infinite depth", {Disc(0.f, 0.f, 0.1f), Disc(1.f, 0.f, 0.1f, INFINITY)}},
        {"negative radius", {Disc(0.f, 0.f, 0.1f), Disc(1.f, 0.f, -0.1f)}},
        {"radius not a number", {Disc(0.f, 0.f, nan)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CableShape cable;
        cable.SetLinks({Disc(0.f, 0.f, 0.1f), Disc(1.f, 0.f, 0.1f)});
        ASSERT_TRUE(cable.Setup());
        cable.SetLinks(c.bodies);
        EXPECT_FALSE(cable.Setup());
        EXPECT_FALSE(cable.LastError().empty());
        EXPECT_TRUE(cable.Path().empty());
        EXPECT_EQ(cable.Length(), 0.f);
        EXPECT_FALSE(cable.UpdateLength());
    }
}

}  // namespace
}  // namespace engine
