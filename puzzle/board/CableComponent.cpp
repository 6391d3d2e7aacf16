/*
 * Keeps the band's path in step with its link bodies. Build() hands the live bodies to the shape
 * and remembers them in m_built; Collect() compares the current ones with that record, so a band
 * at rest is not rebuilt each frame. Changing the link list clears m_setUp, which stops the
 * per-frame following until the next build.
 */
#include "puzzle/board/CableComponent.h"

void CableComponent::ClearLinks() {
    m_links.clear();
    m_setUp = false;
}

void CableComponent::AddLink(CableNode& body) {
    m_links.emplace_back(body);
    m_setUp = false;
}

CableNode* CableComponent::Link(int index) const {
    if (index < 0 || index >= LinkCount()) return nullptr;
    return m_links[static_cast<size_t>(index)].Get();
}

bool CableComponent::Collect(std::vector<engine::CableBody>& bodies) const {
    bodies.clear();
    bool same = true;
    for (const auto& link : m_links) {
        // A body that died (its pin went with the level) simply drops out of the loop.
        if (CableNode* node = link.Get()) bodies.push_back(node->Body());
    }
    // A different count means a body has gone or been added, and the pairwise comparison below
    // needs equal lengths.
    if (bodies.size() != m_built.size()) return false;
    for (size_t i = 0; i < bodies.size() && same; ++i) {
        const auto& a = bodies[i];
        const auto& b = m_built[i];
        same = a.position == b.position && a.radius == b.radius && a.rotation == b.rotation;
    }
    return same;
}

bool CableComponent::Build(bool setup) {
    std::vector<engine::CableBody> bodies;
    Collect(bodies);
    m_shape.SetLinks(bodies);
    m_built = std::move(bodies);
    // With no live body left the path is dropped, and LateUpdate() stays idle until the next
    // build.
    if (m_built.empty()) {
        m_shape.ClearLinks();
        m_setUp = false;
        return false;
    }
    m_setUp = true;
    return setup ? m_shape.Setup() : m_shape.UpdateLength();
}

bool CableComponent::Setup() { return Build(true); }

// After a change of links there are no wrap sides to keep, so the first call does a full setup.
bool CableComponent::UpdateLength() { return Build(!m_setUp); }

void CableComponent::LateUpdate() {
    if (!m_setUp) return;
    std::vector<engine::CableBody> bodies;
    if (!Collect(bodies)) Build(false);
}
