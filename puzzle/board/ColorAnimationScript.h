// The red flash of a ring that may not move: "_Color" pulses from its own colour toward red twice
// within one second (at speed 1), then goes back to what it was and the component removes itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

#include <memory>

class ColorAnimationScript : public engine::Component {
public:
    // Starts the flash on the ring's material (or this object's renderer's); nothing while one runs.
    void Play(float speed);
    bool IsPlaying() const { return m_playing; }

    // The flash strength at t in [0, 1]: keys (0, 0), (0.25, 0.5), (0.5, 0), (0.75, 0.5), (1, 0), eased
    // flat at every key as a curve through peaks and valleys is.
    static float Curve(float t);

    void FixedUpdate() override;
    const char* TypeName() const override { return "ColorAnimationScript"; }

private:
    std::shared_ptr<engine::Material> FindMaterial() const;

    std::shared_ptr<engine::Material> m_material;
    engine::Color m_saved;
    float m_t = 0.f;
    float m_speed = 1.f;
    bool m_playing = false;
};
