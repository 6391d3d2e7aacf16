// The cable of one ring: an ordered loop of links, each a CableNode the band rolls around (every link
// is of the rolling kind), and the taut band path around them. Setup takes the link list as it stands
// and builds the path (its length is the rest length: the band is always taut); UpdateLength rebuilds
// it for the bodies' current poses. The band also follows its bodies by itself once per frame, so a
// ring carried away by the collect area stays drawn around its discs.
#pragma once

#include "engine/cable/CableShape.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "puzzle/board/CableNode.h"

#include <vector>

class CableComponent : public engine::Component {
public:
    // Width of the band's collision ribbon, world units: a little wider than the drawn band, so a
    // finger that lands on its edge still wobbles it.
    float m_colliderWidth = 0.3f;

    void ClearLinks();
    void AddLink(CableNode& body);
    int LinkCount() const { return static_cast<int>(m_links.size()); }
    // Null when out of range or when the body is gone.
    CableNode* Link(int index) const;

    // Takes the links as they are and builds the path, choosing which way the band wraps each body.
    bool Setup();
    // Rebuilds the path for the bodies' current poses, keeping the wrap sides.
    bool UpdateLength();

    const engine::CableShape& Shape() const { return m_shape; }
    const std::vector<engine::Vector3>& Path() const { return m_shape.Path(); }
    float Length() const { return m_shape.Length(); }
    // The band as a flat ribbon, in world space.
    engine::CableMesh BuildMesh() const { return m_shape.BuildMesh(m_colliderWidth); }

    void LateUpdate() override;
    const char* TypeName() const override { return "CableComponent"; }

private:
    // The bodies of the live links; false when any body moved since the path was built.
    bool Collect(std::vector<engine::CableBody>& bodies) const;
    bool Build(bool setup);

    std::vector<engine::Ref<CableNode>> m_links;
    std::vector<engine::CableBody> m_built;  // bodies as the path was last built from
    engine::CableShape m_shape;
    bool m_setUp = false;
};
