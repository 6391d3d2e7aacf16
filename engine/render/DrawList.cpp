#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DrawList::Clear() {
    m_commands.clear();
    m_clips.clear();
    m_sequence = 0;
}

DrawCommand& DrawList::Add(const DrawKey& key) {
    DrawCommand& cmd = m_commands.emplace_back();
    cmd.key = key;
    if (!m_clips.empty()) cmd.clip = m_clips.back();
    cmd.sequence = m_sequence++;
    return cmd;
}

MeshCommand& DrawList::AddMesh(const DrawKey& key, ScreenMesh mesh, TextureRef texture) {
    DrawCommand& cmd = Add(key);
    cmd.content = MeshCommand{std::move(mesh), std::move(texture)};
    return std::get<MeshCommand>(cmd.content);
}

TextCommand& DrawList::AddText(const DrawKey& key, TextCommand text) {
    DrawCommand& cmd = Add(key);
    cmd.content = std::move(text);
    return std::get<TextCommand>(cmd.content);
}

void DrawList::PushClip(const ScreenRect& rect) {
    m_clips.push_back(m_clips.empty() ? rect : ScreenRect::Intersect(m_clips.back(), rect));
}

bool DrawList::PopClip() {
    if (m_clips.empty()) return false;
    m_clips.pop_back();
    return true;
}

namespace {
// A NaN depth would break the strict ordering std::sort relies on; it sorts as 0.
float SortDepth(float d) { return std::isnan(d) ? 0.f : d; }
}  // namespace

bool DrawList::DrawsBefore(const DrawCommand& a, const DrawCommand& b) {
    if (a.key.cameraDepth != b.key.cameraDepth) return a.key.cameraDepth < b.key.cameraDepth;
    if (a.key.sortingLayer != b.key.sortingLayer) return a.key.sortingLayer < b.key.sortingLayer;
    if (a.key.sortingOrder != b.key.sortingOrder) return a.key.sortingOrder < b.key.sortingOrder;
    float da = SortDepth(a.key.depth), db = SortDepth(b.key.depth);
    if (da != db) return da > db;
    return a.sequence < b.sequence;
}

void DrawList::Sort() {
    // The sequence makes the order total, so a plain sort keeps ties in submission order.
    std::sort(m_commands.begin(), m_commands.end(), DrawsBefore);
}

}  // namespace engine
