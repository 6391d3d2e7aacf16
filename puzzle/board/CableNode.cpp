/*
 * Takes a snapshot of the node's world pose and radius, so later movement needs a fresh call.
 */
#include "puzzle/board/CableNode.h"

#include "engine/core/Transform.h"

engine::CableBody CableNode::Body() const {
    engine::CableBody body;
    body.position = transform().position();
    body.rotation = transform().rotation();
    body.radius = radius;
    return body;
}
