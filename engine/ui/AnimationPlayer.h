// Named keyframe clips for small pictures that move as a piece (a chest that waits and opens): each
// clip has tracks, each track one property of an object below the player (by path, "" for the
// player's own object): local position, rotation (Euler degrees), scale, colour (of the object's UI
// graphic or sprite) or active. Values between keys are linear; active holds each key's value until
// the next. A clip loops or plays once; a clip played once lands exactly on its last keys and then
// raises onClipEnd with its name, once.
//
// Clips live in the "m_clips" field of the template, so an animation is an Animation/ template like
// "Animation/Coin":
//   {"type": "AnimationPlayer", "fields": {"m_playOnEnable": "wait", "m_clips": [
//     {"name": "wait", "loop": true, "tracks": [
//       {"path": "Body", "property": "scale", "keys": [[0, [1, 1, 1]], [0.4, [1.08, 0.92, 1]], [0.8, [1, 1, 1]]]}]},
//     {"name": "open", "tracks": [{"path": "Lid", "property": "active", "keys": [[0, true], [0.5, false]]}]}]}}
// A clip's length is its last key's time unless "length" says more.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/ListenerList.h"
#include "engine/resources/FieldTraits.h"

#include <string>
#include <vector>

namespace engine {

struct AnimationKey {
    float time = 0.f;
    Vector4 value{0.f};  // x, y, z for vectors; r, g, b, a for colours; x != 0 for active
};

struct AnimationTrack {
    enum class Property { Position, Rotation, Scale, Color, Active };
    std::string path;
    Property property = Property::Position;
    std::vector<AnimationKey> keys;  // by time

    // The value at `time`: the first key's before it, the last key's after it.
    Vector4 Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    float length = 0.f;
    std::vector<AnimationTrack> tracks;
};

template <>
struct FieldTraits<AnimationClip> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, AnimationClip& out, const ReferenceScope&, std::string& error);
    static Json Write(const AnimationClip& clip, const ReferenceScope&);
};

class AnimationPlayer : public Component {
public:
    std::vector<AnimationClip> m_clips;
    std::string m_playOnEnable;  // a clip to start when enabled, or none
    bool m_unscaledTime = false;

    // The name of a clip played once, when it has ended.
    ListenerList<const std::string&> onClipEnd;

    // Starts `clip` from its beginning; false (and nothing changes) when there is no such clip.
    bool Play(const std::string& clip);
    // Stops where it is.
    void Stop();
    bool isPlaying() const { return m_playing; }
    const std::string& currentClip() const { return m_current; }
    float time() const { return m_time; }
    const AnimationClip* FindClip(const std::string& name) const;
    // Puts every track of the current clip at `time`.
    void Sample(float time);

    void OnEnable() override;
    void Update() override;
    const char* TypeName() const override { return "AnimationPlayer"; }

private:
    void Apply(const AnimationTrack& track, Transform* target, float time);

    std::string m_current;
    int m_clipIndex = -1;
    std::vector<Ref<Transform>> m_targets;  // per track of the current clip
    bool m_playing = false;
    float m_time = 0.f;
};

}  // namespace engine
