/*
 * Each sound takes one path through Play, which fetches the player again on every call, so a newly
 * set player takes effect from the next sound.
 */
#include "ui/UISound.h"

#include "engine/audio/Audio.h"

#include <string>

namespace {
UISound::Player& ThePlayer() {
    static UISound::Player player;
    return player;
}
}  // namespace

void UISound::SetPlayer(Player player) { ThePlayer() = std::move(player); }

void UISound::Play(std::string_view name) {
    if (auto& player = ThePlayer()) {
        player(name);
        return;
    }
    engine::Audio::Device().PlayEffect({"Audio/" + std::string(name)}, 0.7f);
}

void UISound::Click() { Play("ui_click"); }

void UISound::Dismiss() { Play("ui_dismiss"); }
