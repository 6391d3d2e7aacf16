#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    return cmd.content.emplace<MeshCommand>(MeshCommand{std::move(mesh), std::move(texture), nullptr});
}

MeshCommand& DrawList::AddMesh(const DrawKey& key, std::shared_ptr<const ScreenMesh> mesh, TextureRef texture) {
    DrawCommand& cmd = Add(key);
    MeshCommand& added = cmd.content.emplace<MeshCommand>();
    added.shared = std::move(mesh);
    added.texture = std::move(texture);
    return added;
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

// Signed order kept by unsigned comparison.
uint64_t Biased(int v) { return static_cast<uint32_t>(v) ^ 0x80000000u; }

// Larger depth first: a float turned into bits whose unsigned order is the reverse of the float order
// (-0 counts as 0, as it compares equal to it).
uint32_t FarFirst(float d) {
    d = SortDepth(d) + 0.f;  // -0 + 0 is +0
    uint32_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const uint32_t ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return ~ascending;
}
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
    // The sequence makes the order total, so any sort keeps ties in submission order. Commands are
    // big (meshes, texture paths, text) and the key is five fields: the sort runs on the keys packed
    // into integers, and each command is then moved once to its place.
    const size_t n = m_commands.size();
    m_order.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const DrawCommand& cmd = m_commands[i];
        SortEntry& e = m_order[i];
        e.major = Biased(cmd.key.cameraDepth) << 32 | Biased(cmd.key.sortingLayer);
        e.minor = Biased(cmd.key.sortingOrder) << 32 | FarFirst(cmd.key.depth);
        e.sequence = cmd.sequence;
        e.index = static_cast<uint32_t>(i);
    }
    auto before = [](const SortEntry& a, const SortEntry& b) {
        if (a.major != b.major) return a.major < b.major;
        if (a.minor != b.minor) return a.minor < b.minor;
        return a.sequence < b.sequence;
    };
    if (std::is_sorted(m_order.begin(), m_order.end(), before)) return;
    std::sort(m_order.begin(), m_order.end(), before);
    m_sorted.clear();
    m_sorted.reserve(n);
    for (const SortEntry& entry : m_order) m_sorted.push_back(std::move(m_commands[entry.index]));
    m_commands.swap(m_sorted);
    m_sorted.clear();
}

}  // namespace engine
