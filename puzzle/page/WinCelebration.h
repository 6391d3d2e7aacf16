// The game page's celebration of a won level: two confetti cannons fire from the lower corners and a
// shower follows from the top, over whatever the win dialog shows. It plays each time its object is
// shown and clears itself away; the pieces never take a tap. Unscaled time, so a paused game still
// celebrates.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class WinCelebration : public engine::Component {
public:
    // ---- template-set ----
    int m_cannonCount = 36;     // pieces per cannon
    int m_showerCount = 40;     // pieces falling from the top
    float m_showerTime = 1.2f;  // the shower starts over this long
    float m_gravity = -2400.f;  // canvas units per second squared
    float m_speedMin = 1900.f;
    float m_speedMax = 2800.f;
    float m_lifetime = 3.2f;
    std::vector<engine::Color> m_colors;
    uint32_t m_seed = 20261226u;  // the same celebration every time, so screenshots compare

    // Pieces still flying.
    int Pieces() const;
    bool IsPlaying() const { return m_playPending || Pieces() > 0; }
    void Play();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    const char* TypeName() const override { return "WinCelebration"; }

private:
    struct Piece {
        engine::Ref<engine::GameObject> go;
        engine::Vector2 pos, vel;
        float age = 0.f, delay = 0.f, life = 0.f;
        float spin = 0.f, angle = 0.f, flip = 0.f, flipSpeed = 0.f, sway = 0.f;
        engine::Color color;
    };
    void Spawn(engine::Vector2 pos, engine::Vector2 vel, float delay, float life);
    void Clear();

    std::vector<Piece> m_pieces;
    std::mt19937 m_random;
    bool m_playPending = false;
};
