// Writes a live object tree in the template format, through the registered field getters: what
// cloning builds from, and what a dump of the scene shows. References inside the tree are written by
// build index, so a clone's references land on the clone's own objects even among same-named siblings.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/resources/ReferenceScope.h"

namespace engine {

class TemplateWriter {
public:
    static Json Write(const GameObject& root);

private:
    explicit TemplateWriter(const GameObject& root);
    Json WriteNode(const GameObject& go) const;
    Json WriteTransform(const GameObject& go, bool& isRect) const;

    ReferenceScope m_scope;
};

}  // namespace engine
