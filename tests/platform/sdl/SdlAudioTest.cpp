/*
 * Starts an SdlPlatform under SDL's dummy driver, its disk driver, an unknown driver name and the
 * audio-off option, and checks what the AudioDevice reports in each case. SDL reads the driver
 * name from the environment when audio starts, so the variable is set before Init. Where sound
 * should really be mixed, a tone is first generated on disk and its path passed as the clip; the
 * disk driver's output is then read back and measured.
 */
#include "SdlTestSupport.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

namespace platform {
namespace {

// A short mono 16-bit sine as a WAV file: a real clip for the mixer, made here so no binary sits in
// the fixtures.
std::string WriteSine(const std::filesystem::path& file, float seconds, float amplitude) {
    const uint32_t rate = 44100;
    const uint32_t samples = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 36 bytes of headers plus two bytes per sample. Half a
    // second is 22050 samples, so 44136.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // block align
    u16(16);        // bits
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        float v = amplitude * std::sin(2.f * 3.14159265f * 440.f * static_cast<float>(i) / static_cast<float>(rate));
        // v goes through int16_t first because converting a negative float straight to an unsigned
        // type is undefined; amplitude must stay within 1 to fit.
        u16(static_cast<uint16_t>(static_cast<int16_t>(v * 32767.f)));
    }
    // The stream closes as the function returns, so the file is complete before the mixer opens
    // it.
    return file.string();
}

class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so the destructor has to remove it before lines
        // goes away. The text is a view and is copied into a string to outlast the call.
        m_id = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
    }
    ~LogCapture() { engine::Log::RemoveSink(m_id); }
    int Count(const std::string& needle) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;

private:
    int m_id = 0;
};

TEST(SdlAudio, DummyDriverPlaysMusicAndEffects) {
    testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlPlatform platform;
    SdlPlatformOptions options = testing::HeadlessOptions("audio");
    std::string clip = WriteSine(testing::ScratchDir("audio_clips") / "tone.wav", 0.5f, 0.3f);
    ASSERT_TRUE(platform.Init(options)) << platform.Error();
    engine::AudioDevice& audio = platform.Audio();
    ASSERT_TRUE(audio.IsAvailable());

    EXPECT_TRUE(audio.PlayMusic({clip}));
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic().path, clip);
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());

    // Music is started again so that the failed switch below has something to stop.
    EXPECT_TRUE(audio.PlayMusic({clip}));
    EXPECT_FALSE(audio.PlayMusic({"Audio/no_such_music"}));
    EXPECT_FALSE(audio.IsMusicPlaying()) << "a failed switch stops the old music";
    EXPECT_TRUE(audio.CurrentMusic().Empty());

    // More effects than voices: the oldest are cut, none fails.
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(audio.PlayEffect({clip}, 0.7f)) << i;
    EXPECT_FALSE(audio.PlayEffect({"Audio/no_such_effect"}, 1.f));
    EXPECT_FALSE(audio.PlayEffect({}, 1.f));

    audio.SetMusicVolume(3.f);
    EXPECT_EQ(audio.MusicVolume(), 1.f);
    // NaN fails every ordered comparison, so a plain clamp would let it through; it has to end as
    // silence.
    audio.SetMusicVolume(std::nanf(""));
    EXPECT_EQ(audio.MusicVolume(), 0.f);
    audio.SetEffectsVolume(-1.f);
    EXPECT_EQ(audio.EffectsVolume(), 0.f);
    platform.Shutdown();
}

TEST(SdlAudio, DiskDriverHearsTheMix) {
    std::filesystem::path dir = testing::ScratchDir("audio_disk");
    std::string mixFile = (dir / "mix.raw").string();
    testing::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    testing::ScopedEnv output("SDL_DISKAUDIOFILE", mixFile.c_str());
    std::string clip = WriteSine(dir / "tone.wav", 0.5f, 0.5f);
    SdlPlatform platform;
    ASSERT_TRUE(platform.Init(testing::HeadlessOptions("audio_disk_data"))) << platform.Error();
    ASSERT_TRUE(platform.Audio().IsAvailable());
    ASSERT_TRUE(platform.Audio().PlayEffect({clip}, 1.f));

    // The driver writes the mix in real time; the tone is in the first second of it. Only that much is
    // read, and the device is closed as soon as it is found.
    const size_t kSecondOfMix = 44100 * 2 * 2;
    int peak = 0;
    // Each try reopens the growing file and reads from its start; 60 tries of 50 ms give the
    // driver at least three seconds. A sample only half written fails the read and ends that pass.
    for (int attempt = 0; attempt < 60 && peak < 3000; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(mixFile, std::ios::binary);
        int16_t s = 0;
        for (size_t read = 0; read < kSecondOfMix && in.read(reinterpret_cast<char*>(&s), 2); read += 2)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    platform.Shutdown();
    std::filesystem::remove(mixFile);
    EXPECT_GE(peak, 3000) << "the effect should be in the mix at about half of full scale";
    EXPECT_LT(peak, 32767) << "one effect at 0.5 amplitude must not clip";
}

TEST(SdlAudio, NoDeviceFallsBackToSilenceAndSaysSoOnce) {
    testing::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    // Has to exist before Init to catch a message logged during start-up.
    LogCapture log;
    SdlPlatform platform;
    ASSERT_TRUE(platform.Init(testing::HeadlessOptions("audio_none"))) << "no sound is no reason to stop";
    engine::AudioDevice& audio = platform.Audio();
    EXPECT_FALSE(audio.IsAvailable());
    EXPECT_TRUE(audio.PlayMusic({"Audio/bgm"}));
    EXPECT_TRUE(audio.IsMusicPlaying()) << "the silent device keeps the music state";
    EXPECT_TRUE(audio.PlayEffect({"Audio/click"}, 0.7f));
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    // Still one after two play calls and a stop: the message belongs to the fallback, not to each
    // sound.
    EXPECT_EQ(log.Count("no sound"), 1);
    platform.Shutdown();
}

TEST(SdlAudio, AudioOffUsesTheSilentDeviceWithoutComplaint) {
    LogCapture log;
    SdlPlatform platform;
    SdlPlatformOptions options = testing::HeadlessOptions("audio_off");
    // Sound switched off by option ends in the same unavailable state as an unusable driver, but
    // here it was asked for, so the message must not appear.
    options.audio = false;
    ASSERT_TRUE(platform.Init(options));
    EXPECT_FALSE(platform.Audio().IsAvailable());
    EXPECT_EQ(log.Count("no sound"), 0);
    platform.Shutdown();
}

}  // namespace
}  // namespace platform
