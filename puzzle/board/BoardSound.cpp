/*
 * Passes a board sound's name and volume on to the sound manager.
 */
#include "puzzle/board/BoardSound.h"

#include "shell/managers/AudioManager.h"

void BoardSound::Play(const std::string& name, float volume) {
    AudioManager::PlaySfx(name, volume);
}
