/*
 * Plays one-shot effects by turning a bare name into an Audio/ path.
 */
#include "puzzle/BoardSound.h"

#include "engine/audio/Audio.h"

void BoardSound::Play(const std::string& name, float volume) {
    engine::Audio::Device().PlayEffect(engine::AudioClip{"Audio/" + name}, volume);
}
