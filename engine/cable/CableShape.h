// The path of a closed elastic band stretched around bodies on the board.
//
// A cable is an ordered loop of links; each link is a body: a disc (radius > 0) that the band rolls
// around, or a point (radius 0) that it passes through. The band is always taut: its path is made of
// the common tangents between consecutive bodies and the arcs where it wraps them, and its length is
// the length of that path. Everything here is pure geometry; the scene keeps the bodies' positions in
// step and asks for the path and the band mesh.
//
// The band lies in the board's xy plane. Each body has its own depth (z): arcs stay at their disc's
// depth and the straight runs between bodies go from one depth to the next.
#pragma once

#include "engine/cable/CableMesh.h"
#include "engine/core/Math.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct CableBody {
    Vector3 position{0.f};
    // A disc's axis is its local +z. A disc turned over (axis facing the viewer, world z < 0) rolls the
    // band the other way round, which is how a twisted band crosses itself.
    Quaternion rotation = glm::identity<Quaternion>();
    float radius = 0.f;
};

// One straight run of the band: from where it leaves a body to where it meets the next one.
struct CableSegment {
    Vector3 start{0.f};
    Vector3 end{0.f};
};

class CableShape {
public:
    // Links in loop order; the loop closes by itself, so the first body need not be repeated at the end
    // (a repeated first body is harmless: it coincides with the first and is merged with it).
    void ClearLinks();
    void AddLink(const CableBody& body);
    void SetLinks(std::vector<CableBody> bodies);
    // False when the index is out of range.
    bool SetLink(std::size_t index, const CableBody& body);
    std::size_t LinkCount() const { return m_links.size(); }
    // Null when the index is out of range.
    const CableBody* GetLink(std::size_t index) const { return index < m_links.size() ? &m_links[index] : nullptr; }

    // Decides which way the band wraps each disc (from the turn the loop makes there) and builds the
    // path. False, with an empty path and LastError() set, for an empty loop or a body with a
    // non-finite position or a negative or non-finite radius.
    bool Setup();
    // Rebuilds the path for the current body positions, radii and rotations, keeping the wrap sides
    // chosen by Setup (a band does not jump to the other side of a pin because the pin moved). Runs
    // Setup when the links changed in number since the last one.
    bool UpdateLength();

    // Length of the taut band; also its rest length, since the band is never slack.
    float Length() const { return m_length; }
    // The closed path as a polyline: arcs sampled every ArcStep degrees at most, no point repeated.
    const std::vector<Vector3>& Path() const { return m_path; }
    // One straight run per distinct body, in loop order (bodies that coincide count once).
    const std::vector<CableSegment>& Segments() const { return m_segments; }
    // +1 when the band goes counter-clockwise round link `index` as seen on screen (the body lies on
    // the band's left), -1 when clockwise; 0 before Setup or for an index out of range.
    int WrapSense(std::size_t index) const;

    // Largest angle between two samples of an arc, in degrees; clamped to [1, 45]. 10 by default,
    // which keeps pin-sized discs round at phone resolution.
    void SetArcStep(float degrees);
    float ArcStep() const { return m_arcStepDegrees; }

    // The band as a flat ribbon of the given width around the current path (see CableMesh.h).
    CableMesh BuildMesh(float width, float thickness = 0.f) const { return BuildCableMesh(m_path, width, thickness); }

    const std::string& LastError() const { return m_lastError; }

private:
    bool Build(bool chooseSides);
    bool Fail(std::string message);

    std::vector<CableBody> m_links;
    std::vector<int> m_turnSense;  // per link, chosen by Setup, before a turned-over disc flips it
    std::vector<int> m_wrapSense;  // per link, as used by the current path
    std::vector<Vector3> m_path;
    std::vector<CableSegment> m_segments;
    float m_length = 0.f;
    float m_arcStepDegrees = 10.f;
    std::string m_lastError;
};

}  // namespace engine
