#include "engine/cable/CableShape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.f * kPi;
// Bodies closer than this in the board plane are one body to the band; it is also the length below
// which the ring treats an edge as having no direction.
constexpr float kCoincident = 1e-5f;
// A wrap that comes out this little below zero is float noise on a straight run, not a full turn.
constexpr float kAngleNoise = 1e-4f;
constexpr float kSamePoint = 1e-6f;
constexpr float kStraight = 1e-4f;

Vector2 Xy(const Vector3& v) { return {v.x, v.y}; }
float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
// Left-hand normal of a direction in the board plane (x right, y up).
Vector2 Left(const Vector2& d) { return {-d.y, d.x}; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A disc the band sees: bodies that coincide in the board plane merge into the widest of them.
struct Node {
    Vector3 centre;
    float radius = 0.f;
    std::size_t wrapLink = 0;  // the link whose body the band actually rolls on
    int sense = 1;
};

bool TurnedOver(const CableBody& body) {
    const Quaternion q = body.rotation;
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return false;
    return (q * Vector3(0.f, 0.f, 1.f)).z < 0.f;
}

}  // namespace

void CableShape::ClearLinks() { m_links.clear(); }

void CableShape::AddLink(const CableBody& body) { m_links.push_back(body); }

void CableShape::SetLinks(std::vector<CableBody> bodies) { m_links = std::move(bodies); }

bool CableShape::SetLink(std::size_t index, const CableBody& body) {
    if (index >= m_links.size()) return false;
    m_links[index] = body;
    return true;
}

int CableShape::WrapSense(std::size_t index) const { return index < m_wrapSense.size() ? m_wrapSense[index] : 0; }

void CableShape::SetArcStep(float degrees) {
    if (!std::isfinite(degrees)) return;
    m_arcStepDegrees = std::clamp(degrees, 1.f, 45.f);
}

bool CableShape::Setup() { return Build(true); }

bool CableShape::UpdateLength() { return Build(m_turnSense.size() != m_links.size()); }

bool CableShape::Fail(std::string message) {
    m_lastError = std::move(message);
    m_path.clear();
    m_segments.clear();
    m_wrapSense.clear();
    m_turnSense.clear();
    m_length = 0.f;
    return false;
}

bool CableShape::Build(bool chooseSides) {
    if (m_links.empty()) return Fail("cable has no links");
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const CableBody& b = m_links[i];
        if (!Finite(b.position)) return Fail("cable link " + std::to_string(i) + " has a non-finite position");
        if (!std::isfinite(b.radius) || b.radius < 0.f)
            return Fail("cable link " + std::to_string(i) + " has a negative or non-finite radius");
    }

    // Merge runs of coincident bodies, including the run that closes the loop.
    std::vector<Node> nodes;
    std::vector<std::size_t> nodeOfLink(m_links.size());
    auto absorb = [&](Node& node, std::size_t link) {
        if (m_links[link].radius > node.radius) {
            node.radius = m_links[link].radius;
            node.wrapLink = link;
        }
    };
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const CableBody& b = m_links[i];
        if (!nodes.empty() && glm::length(Xy(b.position) - Xy(nodes.back().centre)) < kCoincident) {
            absorb(nodes.back(), i);
        } else {
            nodes.push_back(Node{b.position, b.radius, i, 1});
        }
        nodeOfLink[i] = nodes.size() - 1;
    }
    if (nodes.size() > 1 && glm::length(Xy(nodes.back().centre) - Xy(nodes.front().centre)) < kCoincident) {
        const std::size_t last = nodes.size() - 1;
        for (std::size_t i = 0; i < m_links.size(); ++i) {
            if (nodeOfLink[i] == last) {
                nodeOfLink[i] = 0;
                absorb(nodes.front(), i);
            }
        }
        nodes.pop_back();
    }
    const std::size_t n = nodes.size();

    if (chooseSides) {
        // Wrap each body on the side the loop turns to there: a left turn keeps the body on the band's
        // left (convex corners are wrapped from outside, concave ones from inside). Straight runs and
        // U-turns (a loop of two) follow the loop's overall orientation.
        float area = 0.f;
        for (std::size_t i = 0; i < n; ++i) area += Cross(Xy(nodes[i].centre), Xy(nodes[(i + 1) % n].centre));
        const int orientation = area < 0.f ? -1 : 1;
        std::vector<int> nodeTurn(n, orientation);
        if (n >= 3) {
            for (std::size_t i = 0; i < n; ++i) {
                const Vector2 a = Xy(nodes[i].centre) - Xy(nodes[(i + n - 1) % n].centre);
                const Vector2 b = Xy(nodes[(i + 1) % n].centre) - Xy(nodes[i].centre);
                // A body within kStraight of the line through its neighbours is on a straight run: float
                // noise must not decide that it is hooked from the other side.
                const float cross = Cross(a, b);
                if (std::fabs(cross) > kStraight * glm::length(a + b)) nodeTurn[i] = cross > 0.f ? 1 : -1;
            }
        }
        m_turnSense.assign(m_links.size(), 1);
        for (std::size_t i = 0; i < m_links.size(); ++i) m_turnSense[i] = nodeTurn[nodeOfLink[i]];
    }

    for (Node& node : nodes) {
        node.sense = m_turnSense[node.wrapLink] * (TurnedOver(m_links[node.wrapLink]) ? -1 : 1);
    }
    m_wrapSense.assign(m_links.size(), 1);
    for (std::size_t i = 0; i < m_links.size(); ++i) m_wrapSense[i] = nodes[nodeOfLink[i]].sense;

    m_path.clear();
    m_segments.clear();
    m_length = 0.f;
    m_lastError.clear();
    const float step = m_arcStepDegrees * Deg2Rad;

    if (n == 1) {
        const Node& node = nodes.front();
        if (node.radius <= 0.f) {
            m_path.push_back(node.centre);
            return true;
        }
        const int samples = std::max(3, static_cast<int>(std::ceil(kTwoPi / step)));
        for (int j = 0; j < samples; ++j) {
            const float angle =
                static_cast<float>(node.sense) * kTwoPi * static_cast<float>(j) / static_cast<float>(samples);
            m_path.push_back(node.centre + Vector3(node.radius * std::cos(angle), node.radius * std::sin(angle), 0.f));
        }
        m_length = kTwoPi * node.radius;
        return true;
    }

    // Common tangents. With the signed radius rho = sense * radius, the band touches a body at
    // centre - rho * Left(d) while running in direction d, so the run from body i to body j must satisfy
    // (cj - ci) . Left(d) = rho_j - rho_i: equal senses give an outer tangent, opposite ones an inner
    // (crossing) tangent. When one disc swallows the other there is no tangent; the clamp then gives the
    // closest direction and the run simply joins the two contact points.
    std::vector<Vector2> direction(n);
    m_segments.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Node& a = nodes[i];
        const Node& b = nodes[(i + 1) % n];
        const Vector2 delta = Xy(b.centre) - Xy(a.centre);
        const float distance = glm::length(delta);
        const float rhoA = static_cast<float>(a.sense) * a.radius;
        const float rhoB = static_cast<float>(b.sense) * b.radius;
        const float q = std::clamp((rhoB - rhoA) / distance, -1.f, 1.f);
        const float angle = std::atan2(delta.y, delta.x) - std::asin(q);
        const Vector2 d(std::cos(angle), std::sin(angle));
        direction[i] = d;
        const Vector2 start = Xy(a.centre) - rhoA * Left(d);
        const Vector2 end = Xy(b.centre) - rhoB * Left(d);
        m_segments[i] = {Vector3(start, a.centre.z), Vector3(end, b.centre.z)};
        m_length += glm::length(m_segments[i].end - m_segments[i].start);
    }

    // Arcs: the band turns through the angle between the run in and the run out, in its wrap sense.
    for (std::size_t i = 0; i < n; ++i) {
        const Node& node = nodes[i];
        const Vector2 in = direction[(i + n - 1) % n];
        const Vector2 out = direction[i];
        float wrap = static_cast<float>(node.sense) * std::atan2(Cross(in, out), glm::dot(in, out));
        if (wrap < -kAngleNoise) wrap += kTwoPi;
        wrap = std::max(wrap, 0.f);
        if (node.radius <= 0.f || wrap <= 0.f) {
            m_path.push_back(node.radius <= 0.f ? node.centre : m_segments[i].start);
            continue;
        }
        m_length += node.radius * wrap;
        const Vector2 from = -static_cast<float>(node.sense) * Left(in);
        const float startAngle = std::atan2(from.y, from.x);
        const int samples = std::max(1, static_cast<int>(std::ceil(wrap / step)));
        for (int j = 0; j <= samples; ++j) {
            const float angle = startAngle + static_cast<float>(node.sense) * wrap * static_cast<float>(j) /
                                                 static_cast<float>(samples);
            m_path.push_back(node.centre + Vector3(node.radius * std::cos(angle), node.radius * std::sin(angle), 0.f));
        }
    }

    // Drop repeats (arcs of no sweep next to their runs, zero-length runs) so the mesh never sees them.
    std::vector<Vector3> path;
    path.reserve(m_path.size());
    for (const Vector3& p : m_path) {
        if (path.empty() || glm::length(p - path.back()) > kSamePoint) path.push_back(p);
    }
    while (path.size() > 1 && glm::length(path.back() - path.front()) <= kSamePoint) path.pop_back();
    m_path = std::move(path);
    return true;
}

}  // namespace engine
