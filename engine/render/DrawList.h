// The frame as the backend draws it: meshes and text in screen pixels (origin bottom-left, y up),
// each with a sort key, in final draw order once Sort() has run. Nothing here knows SDL.
#pragma once

#include "engine/core/Platform.h"
#include "engine/render/TextStyle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// uv (0, 0) is the bottom-left of the picture, (1, 1) its top-right.
struct Vertex {
    Vector2 position{0.f, 0.f};
    Color color = Color::White();
    Vector2 uv{0.f, 0.f};
};

struct ScreenMesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, three per

    size_t TriangleCount() const { return indices.size() / 3; }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// A picture by resource path, with the size in pixels it is drawn at: vector art is rasterized at that
// size (the backend may round it up a little to share rasters between nearby sizes).
struct TextureRef {
    std::string path;
    int width = 0;
    int height = 0;

    bool Empty() const { return path.empty(); }
    friend bool operator==(const TextureRef&, const TextureRef&) = default;
};

// The camera depth of overlay canvases (and of world items drawn with them): no camera reaches it, so
// they draw after every camera.
inline constexpr int kOverlayCameraDepth = 1 << 24;

// Draw order: cameras by depth, then sorting layer, then order in layer, then far to near (larger z
// first); items that tie keep the order they were added in.
struct DrawKey {
    int cameraDepth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    float depth = 0.f;
};

struct MeshCommand {
    ScreenMesh mesh;
    TextureRef texture;  // empty: vertex colours only
    // A mesh a renderer keeps from frame to frame (drawn instead of `mesh` when set), so a still object
    // costs no copy. The renderer makes a new one when its picture changes, never edits a shared one.
    std::shared_ptr<const ScreenMesh> shared;

    const ScreenMesh& Mesh() const { return shared ? *shared : mesh; }
};

struct TextCommand {
    std::vector<TextRun> runs;
    ScreenRect rect;
    TextFormat format;
};

struct DrawCommand {
    DrawKey key;
    std::optional<ScreenRect> clip;  // scissor in effect when the command was added
    std::variant<MeshCommand, TextCommand> content;
    uint32_t sequence = 0;           // order of submission, the last tie-breaker
};

class DrawList {
public:
    void Clear();

    MeshCommand& AddMesh(const DrawKey& key, ScreenMesh mesh, TextureRef texture = {});
    MeshCommand& AddMesh(const DrawKey& key, std::shared_ptr<const ScreenMesh> mesh, TextureRef texture = {});
    TextCommand& AddText(const DrawKey& key, TextCommand text);

    // Clips what is added until the matching PopClip (scroll views). Nested clips intersect. The clip
    // travels with each command, so sorting never lets an item escape it.
    void PushClip(const ScreenRect& rect);
    // Returns false (and changes nothing) when there is no clip to pop.
    bool PopClip();
    size_t ClipDepth() const { return m_clips.size(); }

    // Stable sort into draw order (see DrawKey).
    void Sort();
    static bool DrawsBefore(const DrawCommand& a, const DrawCommand& b);

    const std::vector<DrawCommand>& Commands() const { return m_commands; }
    size_t Size() const { return m_commands.size(); }
    bool Empty() const { return m_commands.empty(); }

private:
    // A command's place in the draw order as plain integers (see DrawsBefore), and where it stands.
    struct SortEntry {
        uint64_t major = 0;  // camera depth, sorting layer
        uint64_t minor = 0;  // order in layer, depth far to near
        uint32_t sequence = 0;
        uint32_t index = 0;
    };

    DrawCommand& Add(const DrawKey& key);

    std::vector<DrawCommand> m_commands;
    std::vector<ScreenRect> m_clips;
    uint32_t m_sequence = 0;
    // Kept between frames so sorting allocates nothing once the list has reached its size.
    std::vector<SortEntry> m_order;
    std::vector<DrawCommand> m_sorted;
};

}  // namespace engine
