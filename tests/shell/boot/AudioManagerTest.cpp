/*
 * Plays sounds and music through AudioManager into a device that only records the requests, so the
 * tests can check paths, volumes, starts and stops. Each test gets temporary folders for the sound
 * files and the settings, since a sound counts as found only when its file exists. The manager and
 * its cache are static and are reset around each test. Its start sound comes with the first engine
 * tick after it is made, so most tests call StartManager first to get that sound out of the
 * record.
 */
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "shell/managers/AudioManager.h"
#include "tests/shell/boot/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using shelltest::LogCapture;

// Every sound the named effects play, plus the start sound and the default music.
const std::vector<std::string> kSounds = {
    "ui_click", "ui_dismiss", "sparkle1", "put", "okay", "wrong1", "bubbling", "gem", "ui_coin", "ui_coin2",
    "ui_swoosh", "hit", "applaud1", "applaud2", "victory1", "victory2", "sigh1", "sigh2", "sigh3", "click6",
    "click5", "water_drop", "explode", "playgo1", "playgo2", "show", "coin_aLot", "ui_jump", "ui_openChest2",
    "pick", "put5", "put2", "cancel", "hammer3", "shoot1", "fireworks", "game_over", "heartbeat", "fx_combo3",
    "start1", "bgm_main01", "bgm_main03", "merge/bgmmain"};

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files carry the .wav ending, while the manager and the recorded paths use the name
        // without it.
        for (const auto& name : kSounds) m_resources.Touch("Audio/" + name + ".wav");
        engine::Resources::SetRoot(m_resources.Path().string());
        // The store is opened before the switches are set, and both are set outright so that no
        // test depends on default values.
        ASSERT_TRUE(PrefStore::Instance().Open(m_data.Path()));
        LocalSettings::SetMusic(true);
        LocalSettings::SetSoundFx(true);
        // The cache outlives a single test, and an entry left in it would make a sound look cached
        // or found before the test has asked for it.
        AudioManager::ClearCache();
        engine::Audio::SetDevice(&m_device);
    }
    void TearDown() override {
        // The engine's objects are cleared while the recording device is still set, so anything
        // they do to the audio on their way out reaches a live device.
        m_engine.Clear();
        engine::Audio::SetDevice(nullptr);
        PrefStore::Instance().Close();
    }

    // The manager up and started ("start1" already played), with the record cleared.
    void StartManager() {
        // Instance creates the manager if needed. A failing ASSERT leaves only this helper, and
        // the calling test would go on.
        ASSERT_NE(AudioManager::Instance(), nullptr);
        m_engine.Tick(0.02f);
        m_device.effects.clear();
    }

    std::vector<std::string> EffectPaths() const {
        std::vector<std::string> paths;
        for (const auto& e : m_device.effects) paths.push_back(e.path);
        return paths;
    }

    shelltest::TempFolder m_resources;
    shelltest::TempFolder m_data;
    shelltest::RecordingAudioDevice m_device;
    // Declared last and so destroyed first, while the device and the folders above still exist.
    engine::Engine m_engine;
};

TEST_F(AudioManagerTest, StartingPlaysTheStartSound) {
    ASSERT_NE(AudioManager::Instance(), nullptr);
    // Creating the manager and starting it are separate steps, and the tick below is what brings
    // about the second.
    EXPECT_TRUE(m_device.effects.empty()) << "the start sound plays when the manager starts, not when it is made";
    m_engine.Tick(0.02f);
    ASSERT_EQ(m_device.effects.size(), 1u);
    EXPECT_EQ(m_device.effects[0].path, "Audio/start1");
    EXPECT_FLOAT_EQ(m_device.effects[0].volume, 0.7f);
}

TEST_F(AudioManagerTest, EachNamedEffectPlaysItsSoundOnceAtSevenTenths) {
    StartManager();
    // Two names may share a sound, as DigAround and FloodMine do with "water_drop", so the table
    // goes from effect to sound and not the other way. PlayErase takes a number and needs a lambda
    // to fit the argument-free type; 3 selects "fx_combo3".
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {AudioManager::Click, "ui_click"},        {AudioManager::Dismiss, "ui_dismiss"},
        {AudioManager::PlayGame, "sparkle1"},     {AudioManager::NewGame, "put"},
        {AudioManager::Okay, "okay"},             {AudioManager::Wrong, "wrong1"},
        {AudioManager::Bubbling, "bubbling"},     {AudioManager::Gem, "gem"},
        {AudioManager::Coin, "ui_coin"},          {AudioManager::CollectCoin, "ui_coin2"},
        {AudioManager::Swoosh, "ui_swoosh"},      {AudioManager::Hit, "hit"},
        {AudioManager::DigMine, "click6"},        {AudioManager::MarkMine, "click5"},
        {AudioManager::DigAround, "water_drop"},  {AudioManager::FloodMine, "water_drop"},
        {AudioManager::MineExplode, "explode"},   {AudioManager::Show, "show"},
        {AudioManager::GemShow, "bubbling"},      {AudioManager::CoinALot, "coin_aLot"},
        {AudioManager::Jump, "ui_jump"},          {AudioManager::OpenChest, "ui_openChest2"},
        {AudioManager::Pick, "pick"},             {AudioManager::PutPiece, "put5"},
        {AudioManager::PutItem, "put2"},          {AudioManager::Cancel, "cancel"},
        {AudioManager::Hammer, "hammer3"},        {AudioManager::Rocket, "shoot1"},
        {AudioManager::Fireworks, "fireworks"},   {AudioManager::GameOver, "game_over"},
        {AudioManager::Timer, "heartbeat"},       {[] { AudioManager::PlayErase(3); }, "fx_combo3"},
    };
    for (const auto& [play, sound] : cases) {
        // Cleared for each case, so the count of one below means one sound per call and not a
        // running total.
        m_device.effects.clear();
        play();
        ASSERT_EQ(m_device.effects.size(), 1u) << sound;
        EXPECT_EQ(m_device.effects[0].path, "Audio/" + sound);
        EXPECT_FLOAT_EQ(m_device.effects[0].volume, 0.7f) << sound;
    }
}

TEST_F(AudioManagerTest, RandomEffectsPickEachOfTheirSoundsAlike) {
    StartManager();
    struct Case {
        const char* name;
        void (*play)();
        std::set<std::string> sounds;
    };
    const std::vector<Case> cases = {
        {"Victory", AudioManager::Victory, {"Audio/applaud1", "Audio/applaud2", "Audio/victory1", "Audio/victory2"}},
        {"GameLose", AudioManager::GameLose, {"Audio/sigh1", "Audio/sigh2", "Audio/sigh3"}},
        {"PlayGo", AudioManager::PlayGo, {"Audio/playgo1", "Audio/playgo2"}},
    };
    // A fixed seed gives the same draws in each run, so the limits below cannot fail by chance now
    // and then.
    engine::Random::InitState(2144);
    // Divides evenly by the set sizes 4, 3 and 2, giving 300, 400 and 600 expected plays per
    // sound.
    constexpr int Draws = 1200;
    for (const auto& c : cases) {
        m_device.effects.clear();
        for (int i = 0; i < Draws; ++i) c.play();
        std::map<std::string, int> counts;
        for (const auto& e : m_device.effects) {
            ++counts[e.path];
            EXPECT_FLOAT_EQ(e.volume, 0.7f);
        }
        ASSERT_EQ(m_device.effects.size(), static_cast<size_t>(Draws)) << c.name;
        // Has to come before the loop below, because counts[sound] adds an entry of 0 for a sound
        // that was not played and would change the size. Such a 0 then fails the range check, so
        // an equal size and no failure there mean that the sets are the same.
        EXPECT_EQ(counts.size(), c.sounds.size()) << c.name << " played a sound outside its set";
        const double expected = static_cast<double>(Draws) / static_cast<double>(c.sounds.size());
        for (const auto& sound : c.sounds) {
            // Well inside five standard deviations for every set size here.
            EXPECT_NEAR(counts[sound], expected, expected * 0.25) << c.name << " " << sound;
        }
    }
}

TEST_F(AudioManagerTest, AMissingSoundIsLoggedOnEveryRequestAndNeverCached) {
    StartManager();
    // Made after the manager has started, so that only messages from the three requests below are
    // captured.
    LogCapture log;
    EXPECT_TRUE(AudioManager::GetAudio("no_such_sound").Empty());
    AudioManager::PlaySfx("no_such_sound");
    AudioManager::PlaySfx("no_such_sound", 0.2f);
    // One message for each of the three calls. A miss that was remembered would be reported only
    // the first time.
    EXPECT_EQ(log.CountExact("audio not found: no_such_sound"), 3);
    EXPECT_FALSE(AudioManager::IsCached("no_such_sound"));
    EXPECT_TRUE(m_device.effects.empty());
}

TEST_F(AudioManagerTest, FoundSoundsAreCachedByNameUntilCleared) {
    // A name may contain a folder, and it is kept whole both in the path and as the cache key.
    EXPECT_EQ(AudioManager::GetAudio("merge/bgmmain").path, "Audio/merge/bgmmain");
    EXPECT_TRUE(AudioManager::IsCached("merge/bgmmain"));
    AudioManager::ClearCache();
    EXPECT_FALSE(AudioManager::IsCached("merge/bgmmain"));
}

TEST_F(AudioManagerTest, WithEffectsOffNothingPlaysButTheSoundIsStillCached) {
    StartManager();
    LocalSettings::SetSoundFx(false);
    // Three ways in are tried with the switch off: by name with a volume, a named effect and a
    // random one. The lookup still runs, which is why the sound is cached afterwards although
    // nothing was played.
    AudioManager::PlaySfx("ui_click", 1.f);
    AudioManager::Click();
    AudioManager::Victory();
    EXPECT_TRUE(m_device.effects.empty());
    EXPECT_TRUE(AudioManager::IsCached("ui_click"));

    LocalSettings::SetSoundFx(true);
    AudioManager::PlaySfx("ui_click", 0.4f);
    ASSERT_EQ(m_device.effects.size(), 1u);
    // A volume given by the caller is used as it is, in place of the 0.7 of the named effects.
    EXPECT_FLOAT_EQ(m_device.effects[0].volume, 0.4f);
}

TEST_F(AudioManagerTest, PlaySfxMakesTheManagerWhenThereIsNone) {
    AudioManager::PlaySfx("gem", 0.5f);
    EXPECT_TRUE(AudioManager::NotNull());
    // No tick has run since the manager was made, so its start sound is not in the list yet. An
    // extra "Audio/start1" here would mean that it had started too early.
    EXPECT_EQ(EffectPaths(), (std::vector<std::string>{"Audio/gem"}));
}

TEST_F(AudioManagerTest, PlayMusicWithoutASoundPlaysTheMainTheme) {
    StartManager();
    AudioManager::PlayMusic();
    // Without a clip the music falls back to "bgm_main01".
    EXPECT_EQ(m_device.musicStarts, (std::vector<std::string>{"Audio/bgm_main01"}));
    AudioManager::PlayMusic(AudioManager::GetAudio("bgm_main03"), 0.1f);
    EXPECT_EQ(m_device.musicStarts.back(), "Audio/bgm_main03");
    EXPECT_EQ(AudioManager::CurrentMusic().path, "Audio/bgm_main03");
    // Asked again, it starts over from the beginning.
    AudioManager::PlayMusic(AudioManager::GetAudio("bgm_main03"));
    // One start for the main theme and two for "bgm_main03": asking for the clip that is already
    // playing is not ignored.
    EXPECT_EQ(m_device.musicStarts.size(), 3u);
}

TEST_F(AudioManagerTest, MusicOffKeepsTheCurrentMusicUntilTheNextPlayMusic) {
    StartManager();
    AudioManager::PlayMusic(AudioManager::GetAudio("merge/bgmmain"));
    LocalSettings::SetMusic(false);
    m_engine.Tick(0.02f);
    EXPECT_TRUE(m_device.IsMusicPlaying()) << "the switch alone does not stop the music";

    // The switch is looked at only here. The request stops the old music and does not start the
    // new one, which leaves one start and one stop on record.
    AudioManager::PlayMusic(AudioManager::GetAudio("bgm_main03"));
    EXPECT_FALSE(m_device.IsMusicPlaying());
    EXPECT_EQ(m_device.musicStarts.size(), 1u);
    EXPECT_EQ(m_device.musicStops, 1);
}

TEST_F(AudioManagerTest, StopMusicOnlyStopsAPlayerThatHoldsASound) {
    StartManager();
    // Nothing has been played yet, so the device must not even be asked to stop.
    AudioManager::StopMusic();
    EXPECT_EQ(m_device.musicStops, 0);
    AudioManager::PlayMusic();
    AudioManager::StopMusic();
    EXPECT_EQ(m_device.musicStops, 1);
    EXPECT_FALSE(m_device.IsMusicPlaying());
}

TEST_F(AudioManagerTest, EmptyListsPlayNothing) {
    StartManager();
    // A random pick from an empty list has no valid index. The vector types are written out
    // because a bare {} could not choose between the overloads for names and for clips.
    AudioManager::PlaySfx(std::vector<std::string>{});
    AudioManager::PlaySfx(std::vector<engine::AudioClip>{});
    EXPECT_TRUE(m_device.effects.empty());
}

}  // namespace
