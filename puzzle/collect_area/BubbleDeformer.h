// A soft body drawn as a rounded box whose sides bow outward like a bubble. The transporter view only
// sets its bubble radius: the further the radius lies below the rest radius, the more the body swells.
// The view moves the radius a little every frame, so the mesh is rebuilt only when the radius changed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/graphics/Mesh.h"

#include <memory>
#include <vector>

namespace engine {
class MeshRenderer;
}

class BubbleDeformer : public engine::Component {
public:
    // The radius the view animates. Loading makes it more negative (-7 for the first ring, -2 per ring
    // after that), so the body puffs up as it fills.
    float radius = -5.f;
    // At this radius the body keeps its drawn shape.
    float m_restRadius = -5.f;
    // How far (world units) the middle of each side bows out per unit of radius below the rest radius.
    float m_swellPerUnit = 0.02f;

    // The undeformed body, centred on the object.
    engine::Vector2 m_size{1.9f, 1.1f};
    float m_cornerRadius = 0.24f;
    float m_outlineWidth = 0.07f;
    engine::Color m_topColor = engine::Color::White();
    engine::Color m_bottomColor = engine::Color(0.8f, 0.8f, 0.8f, 1.f);
    engine::Color m_outlineColor = engine::Color(0.3f, 0.3f, 0.3f, 1.f);
    int m_sortingLayer = -2;
    int m_sortingOrder = 0;

    // How far the sides bow out at the current radius (never negative: a radius above rest does not
    // pinch the body in).
    float Swell() const;
    // The mesh as last deformed (null before Awake).
    const engine::Mesh* CurrentMesh() const { return m_mesh.get(); }

    void Awake() override;
    void LateUpdate() override;
    const char* TypeName() const override { return "BubbleDeformer"; }

private:
    void BuildBase();
    void Deform();

    std::vector<engine::Vector3> m_base;  // undeformed vertices, in the mesh's order
    std::shared_ptr<engine::Mesh> m_mesh;
    engine::Ref<engine::MeshRenderer> m_renderer;
    float m_builtRadius = 0.f;
    bool m_built = false;
};
