/*
 * Reads and writes clips as JSON and plays one clip at a time on the objects below the player.
 * Play finds the clip, binds its tracks to transforms and poses time zero; Update then advances
 * m_time and calls Sample, which hands each track and its bound target to Apply. m_clipIndex and
 * m_targets link these steps and belong to the clip last started by Play. Key values travel as a
 * Vector4, packed by ReadKeyValue and unpacked by WriteKeyValue and Apply, so those three must
 * agree on the layout.
 */
#include "engine/ui/AnimationPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Property = AnimationTrack::Property;

const char* PropertyName(Property p) {
    switch (p) {
        case Property::Position: return "position";
        case Property::Rotation: return "rotation";
        case Property::Scale: return "scale";
        case Property::Color: return "color";
        case Property::Active: return "active";
    }
    return "position";
}

// A new property must join this list as well as PropertyName, or clips that use it fail to load.
// On failure out is left as it was.
bool ParseProperty(const std::string& name, Property& out) {
    for (Property p : {Property::Position, Property::Rotation, Property::Scale, Property::Color, Property::Active}) {
        if (name == PropertyName(p)) {
            out = p;
            return true;
        }
    }
    return false;
}

bool ReadKeyValue(const Json& j, Property property, Vector4& out, const ReferenceScope& scope, std::string& error) {
    switch (property) {
        case Property::Active: {
            bool on = false;
            if (!FieldTraits<bool>::Read(j, on, scope, error)) return false;
            out = Vector4(on ? 1.f : 0.f);
            return true;
        }
        case Property::Color: {
            Color c;
            if (!FieldTraits<Color>::Read(j, c, scope, error)) return false;
            out = {c.r, c.g, c.b, c.a};
            return true;
        }
        // Position, rotation and scale share this branch, so a bare number fills all three axes
        // for any of them: 2 becomes (2, 2, 2).
        default: {
            Vector3 v(0.f);
            // A single number sets all three (a uniform scale).
            if (j.is_number()) v = Vector3(j.get<float>());
            else if (!FieldTraits<Vector3>::Read(j, v, scope, error)) return false;
            out = Vector4(v, 0.f);
            return true;
        }
    }
}

Json WriteKeyValue(const Vector4& v, Property property, const ReferenceScope& scope) {
    switch (property) {
        case Property::Active: return v.x != 0.f;
        case Property::Color: return FieldTraits<Color>::Write(Color{v.x, v.y, v.z, v.w}, scope);
        default: return FieldTraits<Vector3>::Write(Vector3(v), scope);
    }
}

}  // namespace

// Example: with scale keys (1, 1, 1) at 0 and (1.08, 0.92, 1) at 0.4, time 0.1 gives f = 0.25 and
// the result (1.02, 0.98, 1).
Vector4 AnimationTrack::Sample(float time) const {
    if (keys.empty()) return Vector4(0.f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time after the first key and before the last, so next has a
    // key before it and is not end().
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    // Active cannot be blended: with true at 0 and false at 0.5, time 0.49 still gives true, and
    // 0.5 gives false through the last-key return above.
    if (property == Property::Active) return a.value;
    float span = b.time - a.time;
    float f = span > 0.f ? (time - a.time) / span : 1.f;
    return a.value + (b.value - a.value) * f;
}

// Fills a local clip and moves it to out only at the end, so a refused clip returns false with a
// message and leaves out untouched. A clip without tracks is accepted.
bool FieldTraits<AnimationClip>::Read(const Json& j, AnimationClip& out, const ReferenceScope& scope, std::string& error) {
    if (!j.is_object()) {
        error = "an animation clip is an object, got " + j.dump();
        return false;
    }
    AnimationClip clip;
    clip.name = j.value("name", std::string());
    clip.loop = j.value("loop", false);
    float lastKey = 0.f;
    if (auto tracks = j.find("tracks"); tracks != j.end()) {
        if (!tracks->is_array()) {
            error = "clip " + clip.name + ": tracks is not an array";
            return false;
        }
        for (const Json& t : *tracks) {
            AnimationTrack track;
            if (!t.is_object()) {
                error = "clip " + clip.name + ": a track is not an object";
                return false;
            }
            track.path = t.value("path", std::string());
            std::string property = t.value("property", std::string());
            if (!ParseProperty(property, track.property)) {
                error = "clip " + clip.name + ": unknown property \"" + property + "\"";
                return false;
            }
            auto keys = t.find("keys");
            if (keys == t.end() || !keys->is_array() || keys->empty()) {
                error = "clip " + clip.name + ": track " + track.path + " has no keys";
                return false;
            }
            for (const Json& k : *keys) {
                AnimationKey key;
                if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
                    error = "clip " + clip.name + ": a key is [time, value], got " + k.dump();
                    return false;
                }
                key.time = k[0].get<float>();
                if (!ReadKeyValue(k[1], track.property, key.value, scope, error)) {
                    error = "clip " + clip.name + ": " + error;
                    return false;
                }
                track.keys.push_back(key);
            }
            // Sample's binary search needs the keys in time order. The sort is stable, so two keys
            // at the same time keep their order in the JSON and make a jump from the first value
            // to the second.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
            lastKey = std::max(lastKey, track.keys.back().time);
            clip.tracks.push_back(std::move(track));
        }
    }
    // The length field can extend a clip but not cut off keys: with a last key at 0.8, a length of
    // 0.5 gives 0.8, and 1.2 gives 1.2 with the last values held for 0.4.
    clip.length = std::max(lastKey, j.value("length", 0.f));
    out = std::move(clip);
    return true;
}

Json FieldTraits<AnimationClip>::Write(const AnimationClip& clip, const ReferenceScope& scope) {
    Json tracks = Json::array();
    for (const AnimationTrack& track : clip.tracks) {
        Json keys = Json::array();
        for (const AnimationKey& k : track.keys) keys.push_back(Json::array({k.time, WriteKeyValue(k.value, track.property, scope)}));
        tracks.push_back({{"path", track.path}, {"property", PropertyName(track.property)}, {"keys", keys}});
    }
    return {{"name", clip.name}, {"loop", clip.loop}, {"length", clip.length}, {"tracks", tracks}};
}

const AnimationClip* AnimationPlayer::FindClip(const std::string& name) const {
    for (const AnimationClip& c : m_clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool AnimationPlayer::Play(const std::string& clip) {
    const AnimationClip* found = FindClip(clip);
    if (!found) return false;
    m_clipIndex = static_cast<int>(found - m_clips.data());
    m_current = clip;
    m_targets.clear();
    for (const AnimationTrack& track : found->tracks) {
        Transform* target = track.path.empty() || track.path == "." ? &transform() : transform().Find(track.path);
        // A missing object does not fail Play: its null entry is still added, so m_targets[i]
        // stays paired with tracks[i], and Apply skips it.
        if (!target) Log::Warning("AnimationPlayer: " + gameObject().name() + " has no " + track.path + " for clip " + clip);
        m_targets.emplace_back(target);
    }
    m_time = 0.f;
    m_playing = true;
    Sample(0.f);
    return true;
}

// Raises no onClipEnd, and keeps the clip index and targets, so Sample can still pose the clip.
void AnimationPlayer::Stop() { m_playing = false; }

void AnimationPlayer::Apply(const AnimationTrack& track, Transform* target, float time) {
    if (!target) return;
    Vector4 v = track.Sample(time);
    switch (track.property) {
        case Property::Position: target->SetLocalPosition(Vector3(v)); break;
        case Property::Rotation: target->SetLocalEulerAngles(Vector3(v)); break;
        case Property::Scale: target->SetLocalScale(Vector3(v)); break;
        case Property::Color: {
            Color c{v.x, v.y, v.z, v.w};
            GameObject& go = target->gameObject();
            if (auto* g = go.GetComponent<Graphic>()) g->SetColor(c);
            else if (auto* s = go.GetComponent<SpriteRenderer>()) s->SetColor(c);
            break;
        }
        case Property::Active: {
            bool on = v.x != 0.f;
            if (target->gameObject().activeSelf() != on) target->gameObject().SetActive(on);
            break;
        }
    }
}

void AnimationPlayer::Sample(float time) {
    if (m_clipIndex < 0 || m_clipIndex >= static_cast<int>(m_clips.size())) return;
    const AnimationClip& clip = m_clips[static_cast<size_t>(m_clipIndex)];
    // Both sizes are checked because m_clips is public and may have been edited since Play bound
    // the targets.
    for (size_t i = 0; i < clip.tracks.size() && i < m_targets.size(); ++i) Apply(clip.tracks[i], m_targets[i].Get(), time);
}

void AnimationPlayer::OnEnable() {
    if (!m_playOnEnable.empty()) Play(m_playOnEnable);
}

void AnimationPlayer::Update() {
    if (!m_playing || m_clipIndex < 0 || m_clipIndex >= static_cast<int>(m_clips.size())) return;
    const AnimationClip& clip = m_clips[static_cast<size_t>(m_clipIndex)];
    float dt = m_unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    m_time += dt;
    if (clip.loop) {
        // fmod keeps the overshoot, so the loop does not drift: length 0.8, time 0.75 and dt 0.1
        // wrap to 0.05. A zero length is skipped because fmod by zero gives NaN.
        if (clip.length > 0.f) m_time = std::fmod(m_time, clip.length);
        Sample(m_time);
        return;
    }
    if (m_time < clip.length) {
        Sample(m_time);
        return;
    }
    // The end: exactly the last keys, then the event, once.
    m_time = clip.length;
    Sample(clip.length);
    // Cleared before the event, so a listener that calls Play leaves the new clip running.
    m_playing = false;
    // Copied because clip refers into m_clips, which a listener may change.
    std::string name = clip.name;
    onClipEnd.Invoke(name);
}

}  // namespace engine
